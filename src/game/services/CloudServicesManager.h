#pragma once
// Starts the cloud service a while after launch and lives for the rest of the run: keeps the
// service's app handle once the prerequisite check reports it available, listens for push
// tokens and messages, and offers a guarded way to log custom events.
//
// The check's completion may run on a worker thread. It only publishes `cloudApp` and
// `Instance`, under one mutex; the main thread reads them through cloudApp() and instance().
// A manager that goes away withdraws itself under the same mutex, so a completion that comes
// late publishes nothing.
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "platform/CloudService.h"

namespace cp {

class CloudServicesManager final : public Behaviour {
  CP_TYPE(CloudServicesManager, Behaviour)
 public:
  static void Reflect(TypeBuilder<CloudServicesManager>& t);
  static constexpr float kSignInDelay = 5.f;   // game time before the check starts
  static constexpr float kTokensDelay = 2.f;   // game time from the check's start to the handlers

  CloudServicesManager();
  ~CloudServicesManager() override;

  // `Instance`: the manager that passed the check; nullptr until then.
  static CloudServicesManager* instance();
  // `cloudApp`: the service's app handle once the check passed; nullptr until then.
  const CloudService::AppHandle* cloudApp() const;

  void Start() override;
  void OnDestroy() override;

  Routine SignInCloud();
  void CheckServiceDependencies();
  void SetUpTokens();
  void LogCustomEvent(const std::string& name);
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const CloudService::PushMessage& message);

  bool listening() const { return tokenSub_ != 0; }

 private:
  struct Publication;
  void withdraw();
  std::shared_ptr<Publication> pub_;
  int tokenSub_ = 0;
  int messageSub_ = 0;
};

}  // namespace cp
