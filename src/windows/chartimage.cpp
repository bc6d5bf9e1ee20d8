#include "chartimage.h"
#include "core/folders.h"
#include "core/prompts.h"
#include "export.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QValueAxis>

void renderchart(QChart *chart, QPainter *p, const QRectF &target, QSize size)
{
    if (!chart || size.isEmpty()) return;
    QGraphicsScene own;
    QGraphicsScene *scene = chart->scene();
    if (!scene) {
        scene = &own;
        own.addItem(chart);
    }
    const QSizeF before = chart->size();
    const QChart::AnimationOptions anim = chart->animationOptions();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->resize(size);
    if (chart->layout()) chart->layout()->activate();
    scene->render(p, target, QRectF(chart->scenePos(), QSizeF(size)), Qt::IgnoreAspectRatio);
    chart->resize(before);
    if (chart->layout()) chart->layout()->activate();
    if (scene == &own) own.removeItem(chart);
    chart->setAnimationOptions(anim);
}

QImage chartimage(QChart *chart, QSize size, double ratio)
{
    if (size.isEmpty() || ratio <= 0) return {};
    QImage img((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    renderchart(chart, &p, QRectF(QPointF(0, 0), QSizeF(img.size())), size);
    p.end();
    return img;
}

std::optional<tchartformat> chartformat(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"bmp") return tchartformat::bmp;
    if (ext == u"png") return tchartformat::png;
    if (ext == u"svg") return tchartformat::svg;
    if (ext == u"jpg" || ext == u"jpeg") return tchartformat::jpeg;
    return std::nullopt;
}

QByteArray chartsvg(QChart *chart, QSize size, const QString &title)
{
    QByteArray out;
    QBuffer buf(&out);
    QSvgGenerator svg;
    svg.setOutputDevice(&buf);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title.isEmpty() ? chart->title() : title);
    QPainter p;
    if (!p.begin(&svg)) return {};
    renderchart(chart, &p, QRectF(QPointF(0, 0), QSizeF(size)), size);
    p.end();
    return out;
}

bool savechart(QChart *chart, const QString &path, tchartformat format, QSize size, QString *why)
{
    auto fail = [&](const QString &reason) {
        if (why) *why = QStringLiteral("Cannot write ") + path + QStringLiteral(" : ") + reason;
        return false;
    };
    if (!chart || size.isEmpty()) return fail(QStringLiteral("there is no chart to save"));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return fail(f.errorString());
    if (format == tchartformat::svg) {
        const QByteArray svg = chartsvg(chart, size);
        if (svg.isEmpty() || f.write(svg) != svg.size()) return fail(QStringLiteral("the picture could not be made"));
    } else {
        const QImage img = chartimage(chart, size).convertToFormat(QImage::Format_RGB888);
        QImageWriter w(&f, format == tchartformat::bmp ? "bmp" : format == tchartformat::png ? "png" : "jpeg");
        if (format == tchartformat::jpeg) {
            w.setQuality(50);
            w.setProgressiveScanWrite(true);
        }
        if (!w.write(img)) return fail(w.errorString());
    }
    if (!f.commit()) return fail(f.errorString());
    return true;
}

QStringList chartfilters()
{
    return {QStringLiteral("Bitmap file (*.bmp)"), QStringLiteral("PNG file (*.png)"),
            QStringLiteral("SVG file (*.svg)"), QStringLiteral("JPG file (*.jpg)")};
}

std::pair<QString, tchartformat> chartsavepath(const QString &chosen, int filterindex)
{
    if (const auto f = chartformat(chosen)) return {chosen, *f};
    static const std::pair<const char *, tchartformat> byfilter[] = {{".bmp", tchartformat::bmp},
                                                                     {".png", tchartformat::png},
                                                                     {".svg", tchartformat::svg},
                                                                     {".jpg", tchartformat::jpeg}};
    const auto &[ext, format] = byfilter[filterindex >= 0 && filterindex < 4 ? filterindex : 0];
    return {chosen + QLatin1String(ext), format};
}

void savechartdialog(QChart *chart, QWidget *parent)
{
    if (!chart) return;
    const QStringList filters = chartfilters();
    QString filter = filters[0];
    const QString start = QDir(myfilesdir()).filePath(proposedname(chart->title()) + QStringLiteral(".bmp"));
    const QString chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("Save graphic to file..."), start,
                                                        filters.join(QStringLiteral(";;")), &filter);
    if (chosen.isEmpty()) return;
    const auto [path, format] = chartsavepath(chosen, int(filters.indexOf(filter)));
    QSize size = chart->size().toSize();
    if (size.isEmpty()) size = QSize(640, 480);
    QString why;
    if (!savechart(chart, path, format, size, &why)) prompter().msgbox(why, QStringLiteral("Error"));
}

std::unique_ptr<QChart> barchart(const QChart *chart, const QAbstractBarSeries *bars)
{
    auto out = std::make_unique<QChart>();
    out->setAnimationOptions(QChart::NoAnimation);
    if (chart) {
        out->setTitle(chart->title());
        out->setTitleFont(chart->titleFont());
        out->setTitleBrush(chart->titleBrush());
        out->legend()->setVisible(chart->legend()->isVisible());
        out->setBackgroundBrush(chart->backgroundBrush());
    }
    if (!bars) return out;
    QAbstractBarSeries *copy = nullptr;
    if (bars->type() == QAbstractSeries::SeriesTypeStackedBar)
        copy = new QStackedBarSeries;
    else
        copy = new QBarSeries;
    copy->setName(bars->name());
    copy->setBarWidth(bars->barWidth());
    for (const QBarSet *s : bars->barSets()) {
        auto *set = new QBarSet(s->label());
        for (int i = 0; i < s->count(); ++i) set->append(s->at(i));
        set->setBrush(s->brush());
        set->setPen(s->pen());
        copy->append(set);
    }
    out->addSeries(copy);
    QStringList categories;
    if (chart)
        for (QAbstractAxis *a : chart->axes(Qt::Horizontal))
            if (auto *cat = qobject_cast<QBarCategoryAxis *>(a)) categories = cat->categories();
    auto *x = new QBarCategoryAxis;
    if (!categories.isEmpty()) x->append(categories);
    out->addAxis(x, Qt::AlignBottom);
    copy->attachAxis(x);
    auto *y = new QValueAxis;
    out->addAxis(y, Qt::AlignLeft);
    copy->attachAxis(y);
    if (chart)
        for (QAbstractAxis *a : chart->axes(Qt::Vertical))
            if (auto *v = qobject_cast<QValueAxis *>(a)) {
                y->setRange(v->min(), v->max());
                y->setLabelFormat(v->labelFormat());
                break;
            }
    return out;
}
