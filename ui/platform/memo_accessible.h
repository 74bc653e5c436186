// What assistive tools see of a pane: editable multi-line text whose
// characters are its bytes (Latin-1), so that an offset is a byte position
// and every answer costs in proportion to the text it returns, wherever in
// the pane it is. QScintilla's own interface counts the characters from the
// start of the text for every offset it reports, seconds on a large pane.
#pragma once

namespace platform {

class TMemo;

// Makes every pane answer through this interface; safe to call often.
void InstallMemoAccessibility();

// Reports to assistive tools, when any listens: the caret moved, bytes
// were inserted (once they are in) or are about to be removed.
void ReportCaret(TMemo& memo, long position);
void ReportInserted(TMemo& memo, long position, long length);
void ReportRemoving(TMemo& memo, long position, long length);

}  // namespace platform
