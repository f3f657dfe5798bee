#pragma once
// The handlers of the driver's commands, by concern; Driver.cpp lists them in its table.
#include "app/DriverCommand.h"

namespace cp {

// The run (DriverRunCommands.cpp): scene, advance, frames, log, screenshot, quit.
nlohmann::json sceneCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json advanceCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json framesCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json logCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json screenshotCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json statsCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json quitCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json timeCommand(DriverContext& ctx, const nlohmann::json& cmd);

// Paths, fields and objects (DriverObjectCommands.cpp): call, get, set, active, pose, find, children.
nlohmann::json callCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json getCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json setCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json activeCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json poseCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json findCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json childrenCommand(DriverContext& ctx, const nlohmann::json& cmd);

// The UI (DriverUiCommands.cpp): text, click, rect, window, layout.
nlohmann::json textCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json clickCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json rectCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json windowCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json layoutCommand(DriverContext& ctx, const nlohmann::json& cmd);

// Keys, pointer and touches (DriverInputCommands.cpp): key, pointer, touch.
nlohmann::json keyCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json pointerCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json touchCommand(DriverContext& ctx, const nlohmann::json& cmd);

// The world's physics and sound (DriverWorldCommands.cpp): shape, contacts, audio.
nlohmann::json shapeCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json contactsCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json audioCommand(DriverContext& ctx, const nlohmann::json& cmd);

// Saved preferences (DriverPrefCommands.cpp): pref, haspref, delpref, setpref, prefwrites.
nlohmann::json prefCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json hasprefCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json delprefCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json setprefCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json prefwritesCommand(DriverContext& ctx, const nlohmann::json& cmd);

// The car and the services (DriverServiceCommands.cpp): input, teleport, ads, events, urls.
nlohmann::json inputCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json teleportCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json adsCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json eventsCommand(DriverContext& ctx, const nlohmann::json& cmd);
nlohmann::json urlsCommand(DriverContext& ctx, const nlohmann::json& cmd);

}  // namespace cp
