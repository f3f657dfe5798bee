/*
 * Start launches a coroutine that waits, begins the prerequisite check, waits again and then
 * subscribes the push handlers. The check's completion holds a shared Publication block instead of
 * the manager itself, so it can finish after the manager is gone. It fills that block and
 * g_instance under g_publish, and withdraw empties them under the same mutex.
 */
#include "game/services/CloudServicesManager.h"

#include <mutex>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace cp {

// What a check's completion may touch: the manager, while it lives. Guarded by g_publish.
struct CloudServicesManager::Publication {
  CloudServicesManager* self = nullptr;
  const CloudService::AppHandle* app = nullptr;  // cloudApp
};

namespace {
std::mutex g_publish;
CloudServicesManager* g_instance = nullptr;  // Instance

// `Instance` for the driver and the scene files: read-only, read under the mutex.
struct PublishedInstance {};
}  // namespace

// Shows Instance to reflection as an ordinary manager reference by borrowing the traits of Ref.
// The field object is empty; each read asks instance() for the current value, and a write is
// refused with an error.
template <>
struct FieldTraits<PublishedInstance> {
  static TypeDesc desc() { return FieldTraits<Ref<CloudServicesManager>>::desc(); }
  static Value toValue(const PublishedInstance&) {
    return FieldTraits<Ref<CloudServicesManager>>::toValue(Ref<CloudServicesManager>(CloudServicesManager::instance()));
  }
  static bool fromValue(const Value&, PublishedInstance&, std::string& err) {
    err = "CloudServicesManager.Instance is set by the prerequisite check only";
    return false;
  }
};

namespace {
PublishedInstance g_instanceField;
}

void CloudServicesManager::Reflect(TypeBuilder<CloudServicesManager>& t) {
  t.staticField("Instance", &g_instanceField)
      .property<std::string>(
          "cloudApp",
          [](const CloudServicesManager& m) {
            const CloudService::AppHandle* app = m.cloudApp();
            return app ? app->name : std::string();
          },
          [](CloudServicesManager&, const std::string&) {})
      .property<bool>(
          "listening", [](const CloudServicesManager& m) { return m.listening(); }, [](CloudServicesManager&, const bool&) {})
      .method("CheckServiceDependencies", &CloudServicesManager::CheckServiceDependencies)
      .method("SetUpTokens", &CloudServicesManager::SetUpTokens)
      .method("LogCustomEvent", &CloudServicesManager::LogCustomEvent);
}

CloudServicesManager::CloudServicesManager() : pub_(std::make_shared<Publication>()) { pub_->self = this; }

CloudServicesManager::~CloudServicesManager() { withdraw(); }

CloudServicesManager* CloudServicesManager::instance() {
  std::lock_guard<std::mutex> lock(g_publish);
  return g_instance;
}

const CloudService::AppHandle* CloudServicesManager::cloudApp() const {
  std::lock_guard<std::mutex> lock(g_publish);
  return pub_->app;
}

// Called from both OnDestroy and the destructor, so it has to bear running twice; zeroing the ids
// makes a second call skip the unsubscribing. The mutex is released before the service is called.
void CloudServicesManager::withdraw() {
  {
    std::lock_guard<std::mutex> lock(g_publish);
    pub_->self = nullptr;
    pub_->app = nullptr;
    // The comparison keeps a duplicate manager that is being destroyed from clearing the published
    // one.
    if (g_instance == this) g_instance = nullptr;
  }
  CloudService& cloud = CloudService::get();
  if (tokenSub_) cloud.OnPushToken.unsubscribe(tokenSub_);
  if (messageSub_) cloud.OnPushMessage.unsubscribe(messageSub_);
  tokenSub_ = messageSub_ = 0;
}

void CloudServicesManager::Start() {
  CloudServicesManager* current = instance();
  // Once a manager is published, a later one removes its own object and never starts the routine.
  if (current && current != this) {
    engine().Destroy(gameObject());
    return;
  }
  engine().DontDestroyOnLoad(gameObject());
  StartRoutine(SignInCloud());
}

void CloudServicesManager::OnDestroy() { withdraw(); }

// The check starts at 5 seconds and the handlers are subscribed at 7, whether or not the check has
// passed by then.
Routine CloudServicesManager::SignInCloud() {
  co_await Wait(kSignInDelay);
  CheckServiceDependencies();
  co_await Wait(kTokensDelay);  // from the start of the check, not its end
  SetUpTokens();
}

void CloudServicesManager::CheckServiceDependencies() {
  // Copying the shared pointer into the callback keeps the block alive until the completion has
  // run.
  std::shared_ptr<Publication> pub = pub_;
  CloudService::get().VerifyPrerequisites([pub](DependencyStatus status) {
    // Possibly on the worker: publish the two references and nothing else.
    if (status != DependencyStatus::Available) return;
    std::lock_guard<std::mutex> lock(g_publish);
    if (!pub->self) return;  // the manager went meanwhile
    pub->app = &CloudService::DefaultApp();
    g_instance = pub->self;
  });
}

void CloudServicesManager::SetUpTokens() {
  CloudService& cloud = CloudService::get();
  if (tokenSub_) return;  // already listening
  // The handlers hold a Ref and test it, so a message for a manager that is gone is dropped.
  Ref<CloudServicesManager> self(this);
  tokenSub_ = cloud.OnPushToken.subscribe([self](const std::string& token) {
    if (self) self->OnTokenReceived(token);
  });
  messageSub_ = cloud.OnPushMessage.subscribe([self](const CloudService::PushMessage& m) {
    if (self) self->OnMessageReceived(m);
  });
}

// Nothing is queued: an event logged before the check has passed is lost.
void CloudServicesManager::LogCustomEvent(const std::string& name) {
  if (!CloudService::get().networkReachable() || !cloudApp()) return;  // not ready or offline: dropped
  CloudService::get().LogAnalyticsEvent(name);
}

// The token stays out of the log.
void CloudServicesManager::OnTokenReceived(const std::string&) { Log::info("Received a push registration token"); }

void CloudServicesManager::OnMessageReceived(const CloudService::PushMessage& message) {
  Log::info("Received a new message from: " + message.from);
}

}  // namespace cp
