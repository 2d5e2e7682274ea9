// What differs between the desktop and the browser, in one place: where the shipped files and the
// player's data live, who runs the frame loop, how a written file becomes lasting, whether there is a
// display, and what automation the host page may drive. Each build links one implementation
// (PlatformDesktop.cpp or PlatformWeb.cpp); the rest of the code calls these and never asks which.
#pragma once

#include "engine/automation/Script.h"

#include <functional>
#include <string>

namespace engine::platform {

// The folder of the resources shipped with the game (levels, fonts).
std::string ShippedResourceDirectory();
// The player's data folder when no --data-dir is given. In the browser it is kept in IndexedDB and
// already holds what earlier visits saved when the game starts.
std::string DefaultDataDirectory();

// Runs `frame` once per displayed frame until it returns false. On the desktop this is a loop that
// returns when `frame` does; in the browser each frame is run from the page's animation callback,
// and the call never returns: the browser owns the loop, and the caller's stack is given up, so
// `frame` must own (or share) everything it uses, never refer to the caller's locals.
void RunFrames(std::function<bool()> frame);
// True when the host paces frames itself (the browser's display refresh), so the game must not sleep.
bool HostPacesFrames();

// True where the start must give way to the host in short steps (the browser's page answers the
// player between them): the window opens a step per frame, and the first screen's pictures are painted
// a little per frame while the splash shows. The desktop starts in one go.
bool StartGivesWay();
// Called once the first frame of the game is on screen (the page's start-up ends there).
void FirstFrameShown();

// True where sound may start only after the player's first touch, click or key (a browser's rule):
// the sound device is then opened at that gesture instead of with the first frame, which keeps the
// start-up short on a phone and never makes a device the browser would hold silent.
bool SoundWaitsForGesture();

// Whether a display can be used, with the reason when not.
bool DisplayAvailable(std::string& why);

// Called after the player's data was written (preferences, levels, configuration): makes it survive
// the end of the program. A no-op on the desktop, where the write itself is lasting; in the browser it
// starts copying the data folder to IndexedDB.
void PersistData();

// The address of the page the game runs in, without its fragment; empty where there is no page (the
// desktop). A level link starts with it.
std::string PageAddress();
// The level link ("#level=...") the page was opened with, the first time it is asked; empty after
// that, and always on the desktop.
std::string TakeStartLink();
// Hands a link to the system share sheet where the host has one, else puts it on the clipboard.
enum class ShareRoute { None, Sheet, Clipboard };
ShareRoute ShareLink(const std::string& title, const std::string& link);

// The automation steps (autoplay, screenshots) a host page may use to run scripts in a running game.
// The desktop has no host page and ignores it.
void OfferAutomation(const ScriptHost& host);

// The device and the page around the game. The desktop has none of these: it keeps every write, has
// no vibration motor or live region, and its screen saver is SDL's to hold.
// One line for the player while the player's data cannot be kept ("" while it is kept): storage
// missing, refused or full. Saves are retried until it takes them again.
std::string StorageNotice();
// Whether a short vibration can be felt here (a phone): the default of the vibration switch.
bool VibrationAvailable();
// A short vibration, where the device has a motor.
void Vibrate(int milliseconds);
// Keeps the screen on while a level is being played.
void KeepScreenAwake(bool on);
// Says a line to the player's screen reader (the screen now showing, the control with the focus).
void Announce(const std::string& text);

} // namespace engine::platform
