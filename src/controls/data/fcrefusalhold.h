#pragma once
// A window's status bar keeps saying why a text was refused while the field
// or grid cell that holds the text still shows it marked "Not saved": what
// the window writes there meanwhile (a refresh of its fields, the poll) took
// the reason away before the user had read it.

class QString;
class QWidget;

namespace tw::controls {

class TFcStatusBar;

// Whether a field or a grid cell of window still holds the text whose refusal
// `said` is: its mark says the same words (a date picker's handler says the
// reason alone, the mark "Not saved: " and the reason).
bool RefusedTextHeld(const QWidget& window, const QString& said);

// Whether page holds a data-aware field's text its field refuses: one still
// marked "Not saved", or the one the user is typing in (marked or not: the
// refused text may have been mended there), which is written now and refused
// (written, its mark goes). That field is given the focus and the reason is
// said again on the window's status bar. Whatever would show the page's
// record anew (a page turn, a navigator's move) asks this first, or the text
// was gone without a word. Refused texts that are no record's (a dialog's, a
// plain field's) hold nothing here.
bool HoldsRefusedRecordText(QWidget& page);

// Makes the bar hold a refusal so (TFcStatusBar::RefusalStillShown) for the
// window it is in.
void HoldRefusals(TFcStatusBar& bar);

}  // namespace tw::controls
