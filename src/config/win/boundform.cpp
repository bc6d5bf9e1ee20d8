/*
 * Builds the controls of a settings form from tctlrow rows and moves their values to and from
 * records by tag. make creates one widget per row and registers it under the row's tag, and
 * addrows lays the widgets out in a form. load asks a callback for each tag's value and shows it
 * in the control. store hands each bound control's value to a callback and gathers the refusals.
 */
#include "boundform.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

// Example: hour 9 gives "09:30" with halfpast, "09:00" without.
QStringList hourtexts(bool halfpast)
{
    QStringList out;
    for (int h = 0; h < 24; ++h)
        out << QStringLiteral("%1:%2").arg(h, 2, 10, QChar(u'0')).arg(halfpast ? 30 : 0, 2, 10, QChar(u'0'));
    return out;
}

QWidget *tboundform::make(const tctlrow &row, QWidget *parent)
{
    QWidget *w = nullptr;
    switch (row.kind) {
    case tctl::text:
    case tctl::secret:
    case tctl::number: {
        auto *e = new QLineEdit(parent);
        if (row.kind == tctl::secret) e->setEchoMode(QLineEdit::Password);
        // Text boxes hold at most what a record string keeps; number boxes are checked on store
        // instead.
        if (row.kind != tctl::number) e->setMaxLength(setstrlen);
        if (row.kind == tctl::number) e->setMaximumWidth(110);
        w = e;
        break;
    }
    case tctl::spin: {
        auto *s = new QSpinBox(parent);
        s->setRange(row.lo, row.hi);
        s->setMaximumWidth(110);
        w = s;
        break;
    }
    case tctl::check: w = new QCheckBox(QString::fromUtf8(row.label), parent); break;
    case tctl::hours:
    case tctl::list: {
        auto *c = new QComboBox(parent);
        c->addItems(row.kind == tctl::hours ? hourtexts() : QString::fromUtf8(row.items).split(u';'));
        w = c;
        break;
    }
    case tctl::label: w = new QLabel(parent); break;
    }
    // A later row with the same tag replaces the earlier one in ctl_, so only the later widget is
    // loaded and stored.
    w->setObjectName(QStringLiteral("tag%1").arg(row.tag));
    w->setProperty("tag", row.tag);
    ctl_[row.tag] = {w, row};
    return w;
}

void tboundform::addrows(QFormLayout *form, std::span<const tctlrow> rows, QWidget *parent)
{
    for (const tctlrow &r : rows) {
        QWidget *w = make(r, parent);
        QWidget *field = w;
        if (r.after) {
            field = new QWidget(parent);
            auto *h = new QHBoxLayout(field);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(w);
            h->addWidget(new QLabel(QString::fromUtf8(r.after), field));
            h->addStretch();
        }
        // A check box carries its own label, so its row spans the form.
        if (r.kind == tctl::check)
            form->addRow(field);
        else
            form->addRow(QString::fromUtf8(r.label), field);
    }
}

QWidget *tboundform::control(int tag) const
{
    auto it = ctl_.find(tag);
    return it == ctl_.end() ? nullptr : it->second.w;
}

QVariant tboundform::valueof(QWidget *w, tctl kind)
{
    switch (kind) {
    case tctl::text:
    case tctl::secret:
    case tctl::number: return static_cast<QLineEdit *>(w)->text();
    case tctl::spin: return static_cast<QSpinBox *>(w)->value();
    case tctl::check: return static_cast<QCheckBox *>(w)->isChecked();
    case tctl::hours:
    // The selected index, not the item text.
    case tctl::list: return static_cast<QComboBox *>(w)->currentIndex();
    case tctl::label: return static_cast<QLabel *>(w)->text();
    }
    return {};
}

void tboundform::load(const std::function<QVariant(int, const tbinding &)> &value)
{
    for (auto &[tag, e] : ctl_) {
        const QVariant v = value(tag, bindingof(tag));
        // An invalid value leaves the control as it is.
        if (!v.isValid()) continue;
        switch (e.row.kind) {
        case tctl::text:
        case tctl::secret:
        case tctl::number: static_cast<QLineEdit *>(e.w)->setText(v.toString()); break;
        case tctl::spin: static_cast<QSpinBox *>(e.w)->setValue(v.toInt()); break;
        case tctl::check: static_cast<QCheckBox *>(e.w)->setChecked(v.toBool()); break;
        case tctl::hours:
        case tctl::list: {
            auto *c = static_cast<QComboBox *>(e.w);
            // Clamped: 30 in a 24-item hour list selects the last item, and a negative value the
            // first.
            c->setCurrentIndex(qBound(0, v.toInt(), c->count() - 1));
            break;
        }
        case tctl::label: static_cast<QLabel *>(e.w)->setText(v.toString()); break;
        }
    }
}

bool tboundform::store(const std::function<bool(int, const tbinding &, const QVariant &, QString *)> &put,
                       QStringList *refused)
{
    bool ok = true;
    for (auto &[tag, e] : ctl_) {
        // Labels and tags with no binding never reach put.
        if (e.row.kind == tctl::label) continue;
        const tbinding b = bindingof(tag);
        if (b.kind == tbind::none) continue;
        const QVariant v = valueof(e.w, e.row.kind);
        QString label = QString::fromUtf8(e.row.label).trimmed();
        if (e.row.after) label += u' ' + QString::fromUtf8(e.row.after);
        QString why;
        // a number box's text is checked here, so the message names its label
        if (e.row.kind == tctl::number && !numberof(v.toString(), label, &why)) {
            ok = false;
            if (refused) *refused << why;
            continue;
        }
        // Controls after a refusal are still tried, so refused gathers every message, and accepted
        // values are handed to put even when the result is false.
        if (!put(tag, b, v, &why)) {
            ok = false;
            if (refused) *refused << label + QStringLiteral(": ") + why;
        }
    }
    return ok;
}
