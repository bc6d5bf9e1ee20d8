#include "msglist.h"
#include "monitorlogic.h"
#include <QAbstractItemView>
#include <QPainter>

int tmsgmodel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant tmsgmodel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const QString &l = line(index.row());
        return console_ ? consoletext(l) : l;
    }
    return {};
}

void tmsgmodel::append(const QStringList &lines)
{
    if (lines.isEmpty()) return;
    beginInsertRows(QModelIndex(), count(), count() + int(lines.size()) - 1);
    for (const QString &l : lines) lines_.push_back(l);
    endInsertRows();
}

void tmsgmodel::dropoldest(int n)
{
    n = std::min(n, count());
    if (n <= 0) return;
    beginRemoveRows(QModelIndex(), 0, n - 1);
    lines_.erase(lines_.begin(), lines_.begin() + n);
    endRemoveRows();
    found = found >= n ? found - n : -1;
}

void tmsgmodel::clear()
{
    beginResetModel();
    lines_.clear();
    found = -1;
    endResetModel();
}

namespace {
QColor rgb(unsigned c) { return QColor(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)); }
}  // namespace

void tmsgdelegate::paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    const auto *m = qobject_cast<const tmsgmodel *>(index.model());
    if (!m) return QStyledItemDelegate::paint(p, opt, index);
    const int row = index.row();
    const QString &raw = m->line(row);
    if (coloured() && !m->console()) return paintcoloured(p, opt, raw);
    const QRect r = opt.rect;
    const bool selected = opt.state & QStyle::State_Selected;
    const bool found = row == m->found;
    QColor back = row % 2 == 0 ? rgb(0xE0E0E0) : Qt::white;
    QColor fore = Qt::black;
    QFont f = opt.font;
    p->save();
    if (m->console()) {
        const QChar band = raw.isEmpty() ? u'0' : raw.at(0);
        back = band == u'1' ? rgb(0xE0E0E0) : Qt::white;
        if (band == u'H') {
            back = rgb(0xFFFF80);
            f.setBold(true);
        }
        if (selected) back = rgb(0xFFFF80);
        if (found) back = rgb(0xFFFF80);
        p->fillRect(r, back);
        p->setFont(f);
        p->setPen(fore);
        p->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, consoletext(raw));
        p->restore();
        return;
    }
    if (selected) back = rgb(0xFFFF80);
    if (found && m->foundblack) {
        back = Qt::black;
        fore = Qt::white;
    } else if (found) {
        back = rgb(0xFFFF80);
    }
    p->fillRect(r, back);
    p->setFont(f);
    const tmsgparts parts = parsemsg(raw);
    const QFontMetrics fm(f);
    int x = r.left() + 2;
    // the class letter on its own colour
    if (const unsigned cc = classcolour(parts.cls); cc && !found) {
        const int w = fm.horizontalAdvance(parts.cls) + 4;
        p->fillRect(QRect(r.left(), r.top(), w + 2, r.height()), rgb(cc));
    }
    const QString head = parts.idpos >= 0 ? raw.left(parts.idpos) : raw;
    p->setPen(fore);
    p->drawText(QRect(x, r.top(), r.width(), r.height()), Qt::AlignVCenter | Qt::TextSingleLine, head);
    if (parts.idpos >= 0) {
        x += fm.horizontalAdvance(head);
        p->setPen(found && m->foundblack ? fore : rgb(severitycolour(parts.severity)));
        p->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                    raw.mid(parts.idpos));
    }
    p->restore();
}

QSize tmsgdelegate::sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    const auto *m = qobject_cast<const tmsgmodel *>(index.model());
    if (!coloured() || !m || m->console() || index.row() >= m->count())
        return QSize(100, QFontMetrics(opt.font).height() + 2);
    const QFontMetrics fm(opt.font);
    const tcolumns c = columns(m->line(index.row()), fm);
    const int w = std::max(20, textwidth(opt) - c.x);
    const QRect need = fm.boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, c.text);
    return QSize(textwidth(opt), std::max(fm.height(), need.height()) + 2);
}

int tmsgdelegate::textwidth(const QStyleOptionViewItem &opt) const
{
    // rows are as wide as the view: measured against its viewport, not the
    // item rectangle the list hands in (which is not set when measuring)
    if (const auto *v = qobject_cast<const QAbstractItemView *>(parent())) return v->viewport()->width() - 4;
    return opt.rect.width() - 4;
}

tmsgdelegate::tcolumns tmsgdelegate::columns(const QString &raw, const QFontMetrics &fm) const
{
    const tmsgparts parts = parsemsg(raw);
    if (parts.idpos < 0) return {QString(), raw, 0};
    if (leadpos < 0) {
        leadpos = parts.idpos;
        leadin = fm.horizontalAdvance(raw.left(parts.idpos));
    }
    tcolumns c{raw.left(parts.idpos), raw.mid(parts.idpos), leadin};
    // a head longer than the column pushes its text along rather than under it
    c.x = std::max(leadin, fm.horizontalAdvance(c.head));
    return c;
}

void tmsgdelegate::paintcoloured(QPainter *p, const QStyleOptionViewItem &opt, const QString &raw) const
{
    p->save();
    const QRect r = opt.rect;
    p->fillRect(r, rgb(colours_.back ? colours_.back() : 0x808080));
    p->setFont(opt.font);
    const QFontMetrics fm(opt.font);
    const tcolumns c = columns(raw, fm);
    p->setPen(rgb(colours_.text(raw)));
    const int left = r.left() + 2, top = r.top() + 1;
    if (!c.head.isEmpty()) p->drawText(QRect(left, top, c.x, fm.height()), Qt::TextSingleLine, c.head);
    const int w = std::max(20, textwidth(opt) - c.x);
    p->drawText(QRect(left + c.x, top, w, r.height()), Qt::TextWordWrap, c.text);
    p->restore();
}
