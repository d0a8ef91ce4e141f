#pragma once

#include <QString>

class TestHome;

// A crontab program of the test's own (TARVEX_CRONTAB): the lines land in the test's home
// ("crontab.state"), never in the user's crontab. Without that file it answers as crontab does
// for a user who has none.
namespace FakeCrontab {

void use(const TestHome& home);
// The file that holds the lines.
QString state(const TestHome& home);

} // namespace FakeCrontab
