#include "hints.h"
#include "core/globmod.h"
#include "windows/editform.h"
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int flaghints = 228;  // viewer option "Show hints"
constexpr int tailstrip = 26;   // the tail's strip above or below the body
constexpr int tailfrom = 20, tailwidth = 15;
const QColor bubblefill(0x80, 0x80, 0xFF);

bool samekey(const QString &line, const QString &key)
{
    return line.trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0;
}
}  // namespace

QString hinttext(const QStringList &lines, const QString &key)
{
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(u'#') && samekey(lines.at(i), key)) {
            at = i;
            break;
        }
    if (at < 0) return nohelptext;
    QString out;
    bool paragraph = false;
    for (qsizetype i = at + 1; i < lines.size(); ++i) {
        const QString l = lines.at(i).trimmed();
        if (l.startsWith(u'#')) break;
        if (l.isEmpty()) {
            paragraph = !out.isEmpty();
            continue;
        }
        if (!out.isEmpty()) out += paragraph ? u'\n' : u' ';
        out += l;
        paragraph = false;
    }
    return out;
}

thintchoice choosehint(const QString &hint, bool dialogactive, bool hintson, const QStringList &lines)
{
    if (hint.isEmpty()) return {};
    const bool iskey = hint.startsWith(u'#');
    if (dialogactive && hint.startsWith(QStringLiteral("#2"))) return {thintroute::dialog, hint};
    if (!iskey) return {thintroute::bubble, hint};
    if (!hintson) return {};
    return {thintroute::bubble, hinttext(lines, hint)};
}

thintplace placehint(QPoint pointer, const QRect &screen, QSize textsize)
{
    const int x = pointer.x() < 0 ? 1 : pointer.x(), y = pointer.y();
    const int w = textsize.width() + 40, h = textsize.height() + 45;
    const bool right = x > screen.left() + screen.width() / 2;
    const bool lower = y > screen.top() + screen.height() / 2;
    const int left = right ? x - w + tailfrom : x - tailfrom;
    const int top = lower ? y - h : y;
    const ttail tail = lower ? (right ? ttail::bottomright : ttail::bottomleft)
                             : (right ? ttail::topright : ttail::topleft);
    return {QRect(left, top, w, h), tail};
}

QRect hintbody(QSize size, ttail tail)
{
    const bool top = tail == ttail::topleft || tail == ttail::topright;
    return top ? QRect(0, tailstrip, size.width(), size.height() - tailstrip)
               : QRect(0, 0, size.width(), size.height() - tailstrip);
}

Tmyhint::Tmyhint(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::NoDropShadowWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("myhint"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    hidetimer_ = new QTimer(this);
    hidetimer_->setSingleShot(true);
    connect(hidetimer_, &QTimer::timeout, this, &QWidget::hide);
}

void Tmyhint::showat(const thintplace &place, const QString &text)
{
    text_ = text;
    tail_ = place.tail;
    // four pixels taller than asked: room for the tail's tip
    setGeometry(place.bounds.adjusted(0, 0, 0, 4));
    update();
    show();
    raise();
    hidetimer_->start(hintvisiblems);
}

void Tmyhint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize s = size();
    const QRect body = hintbody(s, tail_);
    const bool top = tail_ == ttail::topleft || tail_ == ttail::topright;
    const bool left = tail_ == ttail::topleft || tail_ == ttail::bottomleft;
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(bubblefill);
    p.drawRoundedRect(QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    const int sx = left ? tailfrom : s.width() - tailfrom;
    const int ex = left ? sx + tailwidth : sx - tailwidth;
    const int base = top ? body.top() : body.bottom();
    const int tip = top ? 1 : s.height() - 1;
    const QPointF tri[3] = {QPointF(sx, base), QPointF(sx, tip), QPointF(ex, base)};
    p.drawPolygon(tri, 3);
    // the body's outline across the tail's root is painted over
    const int wide = tail_ == ttail::bottomleft ? 3 : tail_ == ttail::bottomright ? 2 : 1;
    p.setPen(QPen(bubblefill, wide));
    p.drawLine(QPointF(std::min(sx, ex) + 1, base), QPointF(std::max(sx, ex) - 1, base));
    p.setPen(Qt::white);
    p.setFont(QApplication::font());
    p.drawText(body.adjusted(20, 10, -20, -5), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
}

namespace {
QPointer<Tmyhint> bubble;
QPointer<QWidget> bubblesource;

class thintfilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ToolTip:
            if (auto *w = qobject_cast<QWidget *>(o); w && showhint(w, static_cast<QHelpEvent *>(e)->globalPos())) {
                e->accept();
                return true;
            }
            break;
        case QEvent::Leave:
            if (o == bubblesource && bubble) bubble->hide();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            if (bubble && bubble->isVisible()) bubble->hide();
            break;
        default: break;
        }
        return QObject::eventFilter(o, e);
    }
};
}  // namespace

Tmyhint *hintwindow()
{
    if (!bubble) bubble = new Tmyhint;
    return bubble;
}

bool showhint(QWidget *w, QPoint globalpos)
{
    QString hint = w->property("hint").toString();
    if (hint.isEmpty()) hint = w->toolTip();
    if (hint.isEmpty()) return false;  // a parent may have one
    auto *dialog = qobject_cast<Teditform *>(QApplication::activeWindow());
    const thintchoice c = choosehint(hint, dialog != nullptr, glob().viewopts.optflag(flaghints), glob().helphints);
    if (c.route != thintroute::bubble) {
        if (bubble) bubble->hide();
        if (c.route == thintroute::dialog) dialog->display(c.text);
        return true;
    }
    const QFontMetrics fm(QApplication::font());
    const QSize text = fm.boundingRect(QRect(0, 0, hintwrapwidth, 100000), Qt::TextWordWrap, c.text).size();
    QScreen *scr = QApplication::screenAt(globalpos);
    if (!scr) scr = w->screen();
    const QRect area = scr ? scr->geometry() : QRect(0, 0, 1024, 768);
    bubblesource = w;
    hintwindow()->showat(placehint(globalpos, area, text), c.text);
    return true;
}

void installhints()
{
    static thintfilter *filter = nullptr;
    if (filter || !qApp) return;
    filter = new thintfilter(qApp);
    qApp->installEventFilter(filter);
}
