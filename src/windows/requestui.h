#pragma once
// Installs the widget side of the request layer: the waiting window of
// wait_for_thread, "Problem with TSM 6.1" and the generic log window.
// Call once from main() after the QApplication exists.
void installrequestui();
