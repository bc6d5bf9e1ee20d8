#pragma once
// The viewer's date, time and number conventions as one value the renderers
// read. Nothing here touches the process-wide locale: a window that has to
// show another machine's conventions works on a copy of its own.
#include <QChar>
#include <QLocale>
#include <QString>
#include <array>

// The four conventions the collector's locale block carries. Patterns use
// the server-side letters: d m y for dates, h n s for times ("mm" right after
// an hour also means minutes), "/" and ":" stand for the separators.
struct tlocaleparts
{
    QString shortdateformat;
    QString longtimeformat;
    QChar dateseparator;
    QChar timeseparator;
    bool operator==(const tlocaleparts &) const = default;
};

struct tformatsettings
{
    QString shortdateformat = QStringLiteral("d/m/yyyy");
    QString longtimeformat = QStringLiteral("hh:nn:ss");
    QChar dateseparator = u'/';
    QChar timeseparator = u':';
    QChar thousandseparator = u',';
    QChar decimalseparator = u'.';
    std::array<QString, 12> shortmonthnames;
    std::array<QString, 12> longmonthnames;
    std::array<QString, 7> shortdaynames;  // Sunday first
    std::array<QString, 7> longdaynames;

    tformatsettings();  // English names, the fields' defaults
    // The user's conventions as the platform describes them.
    static tformatsettings fromlocale(const QLocale &locale);
};

// The viewer's own settings. Replaced only on the user-interface thread while
// no build thread renders; readers may keep the reference for one call.
const tformatsettings &viewerformat();
void setviewerformat(const tformatsettings &fs);

// The four conventions of a block put into (a copy of) the settings, and back.
void applylocale(tformatsettings &into, const tlocaleparts &parts);
tlocaleparts savelocale(const tformatsettings &from);

// A platform date or time pattern ("dd.MM.yyyy", "h:mm:ss AP") in the
// server-side letters, with the separator it uses; exposed for tests.
QString platformpattern(const QString &qtpattern, bool istime, QChar *separator);
