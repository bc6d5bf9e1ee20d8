#pragma once
// How a settings window's controls name the record elements they show: each
// control carries a number (its tag), and the range the tag falls in says
// which record, which element and what kind of control. Loading and saving
// walk the controls once through these functions, so no control has code of
// its own.
#include "setrec.h"
#include <QString>
#include <QVariant>
#include <optional>

enum class tbind {
    none,
    setint,     // 101..199: text box over int (tag - 101)
    setbol,     // 201..299: check box over bol (tag - 201)
    setstr,     // 301..399: text box over str (tag - 301)
    setspin,    // 401..499: spin box over int (tag - 401)
    attperiod,  // 500..599: spin box (0..240 minutes) over check record (tag - 500)
    attlimit,   // 600..699: text box over a check record's threshold
    sethour,    // 700..799: list of hours over int (tag - 701)
    attmail,    // 800..899: check box over a check record's mail flag
    servname,   // 5000..5029: label with the name of server index (tag - 5000)
    locstr,     // 1301..1399: text box over a server's str (tag - 1301)
    locspin,    // 1401..1499: spin box over a server's int (tag - 1401)
    loccheck,   // 1501..1599: check box over a server's int (tag - 1501), 0 or 1
};

struct tbinding
{
    tbind kind = tbind::none;
    int index = -1;  // the element (or check record, or server index)
};

// The global settings window's tags (1xx to 8xx, 5000..5029) and the
// individual settings window's (13xx to 15xx). Tags outside every range, or
// naming an element past the record's end, give tbind::none.
tbinding bindingof(int tag);

// A whole number typed into a text box. nullopt with a message naming the
// field when it is not one: such a value is refused, never replaced.
std::optional<int32_t> numberof(const QString &text, const QString &field, QString *why);

// The value of a bound element: int for text, spin and list controls (text
// boxes show it as text), bool for check boxes, QString for strings.
QVariant loadbound(const tbinding &b, const tsetrec &set, const tattrec &att);
QVariant loadbound(const tbinding &b, const tlocsetrec &loc);
// Writes a control's value back; text boxes over numbers hand in their text.
// False, with why, and nothing written, when the value cannot be taken.
bool storebound(const tbinding &b, const QVariant &v, tsetrec &set, tattrec &att, QString *why);
bool storebound(const tbinding &b, const QVariant &v, tlocsetrec &loc, QString *why);
