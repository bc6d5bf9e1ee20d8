/*
 * Maps a control's tag to the record element it shows, and moves values between controls and
 * records. bindingof finds the tag's band in a fixed table and turns it into an element index.
 * loadbound reads that element as a QVariant, and storebound checks a value and writes it. Each
 * has one overload for the global settings with the check records, and one for a server's record.
 */
#include "setbinding.h"

namespace {
// One band of tags: tags first..last, inclusive, bind element tag - base of the record kind names,
// provided that element is below count.
struct trange
{
    int first, last;  // tags
    int base;         // element = tag - base
    tbind kind;
    int count;  // elements of the record behind it
};

// Searched in order by bindingof; no two bands overlap, so at most one matches a tag.
constexpr trange ranges[] = {
    {101, 199, 101, tbind::setint, tsetrec::nint},
    {201, 299, 201, tbind::setbol, tsetrec::nbol},
    {301, 399, 301, tbind::setstr, tsetrec::nstr},
    {401, 499, 401, tbind::setspin, tsetrec::nint},
    {500, 599, 500, tbind::attperiod, attitems},
    {600, 699, 600, tbind::attlimit, attitems},
    {700, 799, 701, tbind::sethour, tsetrec::nint},
    {800, 899, 800, tbind::attmail, attitems},
    {5000, 5029, 5000, tbind::servname, 30},
    {1301, 1399, 1301, tbind::locstr, tlocsetrec::nstr},
    {1401, 1499, 1401, tbind::locspin, tlocsetrec::nint},
    {1501, 1599, 1501, tbind::loccheck, tlocsetrec::nint},
};

// Strings, as text boxes over numbers hand in, go through numberof, so they are trimmed and a
// refusal names the field; other variants, such as a spin box's int, go through toInt.
std::optional<int32_t> asint(const QVariant &v, const QString &field, QString *why)
{
    if (v.typeId() == QMetaType::QString) return numberof(v.toString(), field, why);
    bool ok = false;
    const int32_t n = v.toInt(&ok);
    if (!ok) {
        if (why) *why = QStringLiteral("%1: not a number").arg(field);
        return std::nullopt;
    }
    return n;
}
}  // namespace

tbinding bindingof(int tag)
{
    // Example: tag 105 falls in 101..199 and binds setint element 4; tag 1599 gives loccheck
    // element 98, past tlocsetrec::nint, and so binds nothing.
    for (const trange &r : ranges)
        if (tag >= r.first && tag <= r.last) {
            const int i = tag - r.base;
            // The sethour band starts at 700 but its base is 701, so tag 700 gives -1 here and
            // binds nothing.
            if (i < 0 || i >= r.count) return {};
            return {r.kind, i};
        }
    return {};
}

std::optional<int32_t> numberof(const QString &text, const QString &field, QString *why)
{
    bool ok = false;
    // Only a whole number that fits in 32 bits passes: " 42 " gives 42, while "4.2", "abc" or a
    // value beyond the int32 range is refused.
    const int32_t n = text.trimmed().toInt(&ok);
    if (!ok) {
        if (why)
            *why = text.trimmed().isEmpty() ? QStringLiteral("\"%1\" is empty: a number is needed").arg(field)
                                            : QStringLiteral("\"%1\" is not a number: %2").arg(field, text.trimmed());
        return std::nullopt;
    }
    return n;
}

// b must come from bindingof, which keeps index below the record's count, since att is indexed
// unchecked; servname and the server kinds give an invalid QVariant here.
QVariant loadbound(const tbinding &b, const tsetrec &set, const tattrec &att)
{
    switch (b.kind) {
    case tbind::setint:
    case tbind::setspin:
    case tbind::sethour: return set.intv(b.index);
    case tbind::setbol: return set.bol(b.index);
    case tbind::setstr: return set.str(b.index);
    case tbind::attperiod: return att[b.index].period();
    case tbind::attlimit: return att[b.index].limit();
    case tbind::attmail: return att[b.index].mail();
    default: return {};
    }
}

QVariant loadbound(const tbinding &b, const tlocsetrec &loc)
{
    switch (b.kind) {
    case tbind::locstr: return loc.str(b.index);
    case tbind::locspin: return loc.intv(b.index);
    // Any nonzero value reads as checked.
    case tbind::loccheck: return loc.intv(b.index) != 0;
    default: return {};
    }
}

bool storebound(const tbinding &b, const QVariant &v, tsetrec &set, tattrec &att, QString *why)
{
    const QString field = QStringLiteral("element %1").arg(b.index);
    switch (b.kind) {
    case tbind::setint:
    case tbind::setspin:
    case tbind::sethour: {
        const auto n = asint(v, field, why);
        if (!n) return false;
        set.setint(b.index, *n);
        return true;
    }
    case tbind::setbol: set.setbol(b.index, v.toBool()); return true;
    // Trimmed before the cut to setstrlen, so blanks around the text are not kept.
    case tbind::setstr: set.setstr(b.index, v.toString().trimmed().left(setstrlen)); return true;
    case tbind::attperiod:
    case tbind::attlimit: {
        const auto n = asint(v, QStringLiteral("check %1").arg(b.index), why);
        if (!n) return false;
        // Only the period is bounded; a limit takes any 32-bit value, and a refused period leaves
        // the record untouched.
        if (b.kind == tbind::attperiod && (*n < 0 || *n > 240)) {
            if (why) *why = QStringLiteral("minutes between checks must be 0 to 240, not %1").arg(*n);
            return false;
        }
        if (b.kind == tbind::attperiod)
            att[b.index].setperiod(*n);
        else
            att[b.index].setlimit(*n);
        return true;
    }
    case tbind::attmail: att[b.index].setmail(v.toBool()); return true;
    default:
        if (why) *why = QStringLiteral("not an element of the global settings");
        return false;
    }
}

bool storebound(const tbinding &b, const QVariant &v, tlocsetrec &loc, QString *why)
{
    switch (b.kind) {
    case tbind::locstr: loc.setstr(b.index, v.toString().trimmed().left(setstrlen)); return true;
    case tbind::locspin: {
        const auto n = asint(v, QStringLiteral("element %1").arg(b.index), why);
        if (!n) return false;
        loc.setint(b.index, *n);
        return true;
    }
    case tbind::loccheck: loc.setint(b.index, v.toBool() ? 1 : 0); return true;
    default:
        if (why) *why = QStringLiteral("not an element of a server's settings");
        return false;
    }
}
