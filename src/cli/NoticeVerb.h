#pragma once

#include "cli/Verb.h"

// "tarvex-cmd --aviso TITULO TEXTO": shows a notice on the desktop and opens tarvex when it is
// clicked (DesktopNotice::sendAndWait); the failed scheduled runs start it.
namespace NoticeVerb {
Verb verb();
} // namespace NoticeVerb
