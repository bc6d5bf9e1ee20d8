/*
 * A frame of two date editors and two hour combos, where each combo index is the hour itself, plus
 * a quick-choice combo. It opens on the last 24 hours, ending at the next whole hour. start, stop,
 * period, periodact and periodhours all read the widgets directly, so each one reflects whatever
 * the user set last. quick rewrites all four widgets from a count of hours.
 */
#include "perselect.h"
#include "core/prompts.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// The next whole hour, but never past 23:00 of today.
int endhour(const QDateTime &now) { return now.time().hour() == 23 ? 23 : now.time().hour() + 1; }
// The hours offered for a quick choice; each combo index matches the index here.
const int quickhours[] = {6, 12, 24, 48, 72};
}  // namespace

Tperselect_f::Tperselect_f(QWidget *parent, const QDateTime &nowgiven) : QFrame(parent)
{
    const QDateTime now = nowgiven.isValid() ? nowgiven : QDateTime::currentDateTime();
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    fromdatepick = new QDateEdit(this);
    todatepick = new QDateEdit(this);
    for (QDateEdit *d : {fromdatepick, todatepick}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    fromtimepick = new QComboBox(this);
    totimepick = new QComboBox(this);
    // Index h holds "hh:00", so currentIndex() serves as the hour everywhere in this file.
    for (int h = 0; h < 24; ++h) {
        const QString t = QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
        fromtimepick->addItem(t);
        totimepick->addItem(t);
    }
    quickcombo = new QComboBox(this);
    for (int h : quickhours) quickcombo->addItem(QStringLiteral("Last %1 hours").arg(h));
    // With no item current, the placeholder shows until the user picks a choice.
    quickcombo->setCurrentIndex(-1);
    quickcombo->setPlaceholderText(QStringLiteral("Quick"));
    lay->addWidget(new QLabel(QStringLiteral("From"), this));
    lay->addWidget(fromdatepick);
    lay->addWidget(fromtimepick);
    lay->addWidget(new QLabel(QStringLiteral("to"), this));
    lay->addWidget(todatepick);
    lay->addWidget(totimepick);
    lay->addWidget(quickcombo);
    lay->addStretch(1);

    // Example: at 14:35 both ends show 15:00 and the start is yesterday, which makes a 24-hour
    // period.
    const int h = endhour(now);
    fromtimepick->setCurrentIndex(h);
    totimepick->setCurrentIndex(h);
    todatepick->setDate(now.date());
    fromdatepick->setDate(now.date().addDays(-1));
    connect(quickcombo, &QComboBox::activated, this, [this](int i) {
        // activated fires only on a choice by the user; the index is still checked against the
        // table before use.
        if (i >= 0 && i < int(std::size(quickhours))) quick(quickhours[i]);
    });
}

void Tperselect_f::quick(int hours, const QDateTime &nowgiven)
{
    const QDateTime now = nowgiven.isValid() ? nowgiven : QDateTime::currentDateTime();
    const int h = endhour(now);
    todatepick->setDate(now.date());
    totimepick->setCurrentIndex(h);
    fromdatepick->setDate(now.addSecs(-qint64(hours) * 3600).date());
    // The start hour is the end hour less the hours beyond whole days, wrapped into 0–23. Example:
    // at 02:30 with 6 hours, the end is 03:00, s = 3 − 6 + 24 = 21, and the date 6 hours back is
    // yesterday, which gives 6 hours.
    int s = h - hours % 24;
    if (s < 0) s += 24;
    fromtimepick->setCurrentIndex(s);
}

QDateTime Tperselect_f::start() const
{
    // The hour is the combo index, with minutes zero.
    return QDateTime(fromdatepick->date(), QTime(fromtimepick->currentIndex(), 0));
}

QDateTime Tperselect_f::stop() const { return QDateTime(todatepick->date(), QTime(totimepick->currentIndex(), 0)); }

QString Tperselect_f::period() const
{
    auto part = [](const QDate &d, int h) {
        // A text timestamp for the condition of a select statement.
        return d.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) +
               QStringLiteral(":00:00");
    };
    return QStringLiteral(" between '") + part(fromdatepick->date(), fromtimepick->currentIndex()) +
           QStringLiteral("' and '") + part(todatepick->date(), totimepick->currentIndex()) + u'\'';
}

QString Tperselect_f::periodact() const
{
    auto hour = [](int h) { return QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')); };
    // Month/day/year, as the query command options take dates.
    const QString f = QStringLiteral("MM/dd/yyyy");
    return QStringLiteral(" begind=") + fromdatepick->date().toString(f) + QStringLiteral(" begint=") +
           hour(fromtimepick->currentIndex()) + QStringLiteral(" endd=") + todatepick->date().toString(f) +
           QStringLiteral(" endt=") + hour(totimepick->currentIndex());
}

int Tperselect_f::periodhours() const
{
    // whole days and hours, so that a change of daylight saving time does
    // not make a day 23 or 25 hours long
    const qint64 days = fromdatepick->date().daysTo(todatepick->date());
    return int(days * 24 + totimepick->currentIndex() - fromtimepick->currentIndex());
}

bool Tperselect_f::overmaxperiod(int hours) const
{
    // A period exactly as long as the limit is allowed. The message shows whole days by integer
    // division, so 168 hours reads as 7.
    if (periodhours() <= hours) return false;
    prompter().msgbox(QStringLiteral("Sorry, you can select ") + QString::number(hours / 24) +
                          QStringLiteral(" days maximum"),
                      QStringLiteral("Info"));
    return true;
}
