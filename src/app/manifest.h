#pragma once
// The tour's inventory, manifest.tsv: one line per window or dialog it opened,
// tab-separated under a header line.
#include "main/startwindow.h"
#include <QString>
#include <QStringList>
#include <optional>

struct tmanifestrow
{
    QString kind = QStringLiteral("window");  // or "dialog"
    int id = 0;                               // catalogue id, 0 for none
    QString cls;
    QString caption;
    QString server;
    QString state;            // built, not implemented, refused: ..., failed: ...
    std::optional<int> rows;  // table windows only
    qint64 ms = 0;            // from opening to the content shown
    QString screenshot;       // file name in the tour folder, empty for none
};

inline QString manifestheader()
{
    return QStringLiteral("kind\tid\tclass\tcaption\tserver\tstate\trows\tms\tscreenshot");
}

// A message may span lines; in the manifest it must stay in its column.
inline QString manifestfield(QString s)
{
    s.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return s.trimmed();
}

inline QString manifestline(const tmanifestrow &r)
{
    const QStringList f{manifestfield(r.kind),
                        QString::number(r.id),
                        manifestfield(r.cls),
                        manifestfield(r.caption),
                        manifestfield(r.server),
                        manifestfield(r.state),
                        r.rows ? QString::number(*r.rows) : QString(),
                        QString::number(r.ms),
                        manifestfield(r.screenshot)};
    return f.join(u'\t');
}

// What one opening through startwindow came to.
struct topening
{
    bool opened = false;   // a window came up, or a modal dialog ran
    bool shown = false;    // its content was shown before the deadline
    QStringList messages;  // message boxes raised meanwhile, in order
};

// The manifest state of an opening. A box raised while a window that did
// open builds its content is a failure: the tour's demo site answers every
// built window.
inline QString openingstate(const topening &o)
{
    if (!o.opened) {
        if (o.messages.isEmpty()) return QStringLiteral("failed: nothing opened and nothing said");
        if (o.messages.first() == notimplementedtext) return QStringLiteral("not implemented");
        return QStringLiteral("refused: ") + o.messages.first();
    }
    if (!o.messages.isEmpty()) return QStringLiteral("failed: ") + o.messages.join(QStringLiteral(" / "));
    if (!o.shown) return QStringLiteral("failed: no content shown in time");
    return QStringLiteral("built");
}
