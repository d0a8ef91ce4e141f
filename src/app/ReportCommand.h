#pragma once

class FrmBck;

// "Command1" of the main window: sends the e-mail report of the definition selected in the
// list at once, without a question; with nothing selected it does nothing.
void sendSelectedReport(FrmBck& window);
