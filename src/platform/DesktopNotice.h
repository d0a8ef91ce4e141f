#pragma once

#include <QString>

// A failure told on the operator's desktop: a notification through the freedesktop
// notification service (org.freedesktop.Notifications) on the session bus. From cron, which
// has no session of its own, the bus is found in the user's runtime folder. Without a session
// nothing is said and nothing is recorded.
//
// Clicking the notification opens tarvex: the notice is sent by a detached "tarvex-cmd
// --aviso" that stays on the bus, waiting for the click, for as long as the notice may be
// shown (kWaitSecs); the run that asked for it does not wait. The program opened is the
// "tarvex" beside tarvex-cmd, or the one TARVEX_ABRIR names (tests).
namespace DesktopNotice {

constexpr int kWaitSecs = 3600;

// $DBUS_SESSION_BUS_ADDRESS when set; else the bus socket in $XDG_RUNTIME_DIR, else in
// /run/user/UID, when it exists; else empty.
QString sessionBusAddress();

// Starts the detached sender when there is a session bus; false when there is none.
bool announce(const QString& summary, const QString& body);

// The sender itself ("tarvex-cmd --aviso SUMMARY BODY"): shows the notice, waits for a click
// or its closing, and opens tarvex on a click. Returns 0 once shown, 1 when no service
// answered.
int sendAndWait(const QString& summary, const QString& body);

} // namespace DesktopNotice
