#pragma once

#include <functional>
#include <stop_token>

class QAbstractButton;
class QWidget;

namespace subvane::forms {

// How a window runs work that may take long (a request to the service, a page to fetch) without
// freezing the program: `work` runs on a thread of its own (RunInBackground) and `done` runs on the
// main thread afterwards, from the event loop.
//
// Meanwhile `window` shows that it waits: its enabled buttons (check boxes too) are disabled, but for
// its Cancel (SetCancelButton), and it shows the busy cursor; both are restored just before `done`
// runs. The work is cancelled (its token
// is stopped, `done` never runs, the window is restored) when the window is hidden or closed (a
// dialog's Cancel or Escape too) or destroyed, and when the program ends (StopBackgroundWork, which
// napisy calls when it quits). `window` may be null for work that no window started (the tray menu):
// then only the program's end cancels it. Never blocks the main thread. A window waits for one piece
// of work at a time (its buttons are disabled meanwhile).
void RunWhileWaiting(QWidget* window, std::function<void(std::stop_token)> work, std::function<void()> done);

// Marks a window's Cancel ("Anuluj", which closes the window): it stays usable while the window waits,
// as it is the one button the user needs then.
void SetCancelButton(QAbstractButton& button);

} // namespace subvane::forms
