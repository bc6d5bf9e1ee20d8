#pragma once
// Tpreview_f: the print preview. Pages are built on a build thread from a
// snapshot of the window's tables taken when the build starts; the window
// shows two consecutive pages as soon as they are finished.
#include "export.h"
#include "pageengine.h"
#include <QDialog>
#include <QMutex>
#include <QPicture>
#include <QPrinter>
#include <QThread>
#include <vector>

class QLabel;
class QRadioButton;
class QScrollBar;
class QToolButton;
class Tjform;

// Builds the pages of a set of tables into pictures, one per page. Without
// tables, a window given to buildhere prints itself on the calling thread:
// windows that draw charts, which live on the user-interface thread.
class tbuildthread final : public QThread
{
    Q_OBJECT
public:
    tbuildthread(std::vector<ttablesnap> tables, tpagegeometry g, QString head, QString font, int size,
                 QObject *parent = nullptr);
    void buildhere(Tjform *w);
    // The build has ended (run on its thread or built here).
    bool done() const { return done_; }
    void cancel() { pageengine().cancelled = true; }
    // Pages finished so far.
    int pagecount() const;
    QPicture page(int i) const;
    bool limited() const { return limited_; }

signals:
    void pagedone(int pages);

protected:
    void run() override;

private:
    friend class tpicturecanvas;
    void finishpage();
    void build(Tjform *w);
    std::atomic<bool> done_{false};
    std::vector<ttablesnap> tables_;
    tpagegeometry g_;
    QString head_, font_;
    int size_;
    mutable QMutex lock_;
    std::vector<QPicture> pages_;
    QPicture current_;
    std::atomic<bool> limited_{false};
};

class tpagesview;

class Tpreview_f final : public QDialog
{
    Q_OBJECT
public:
    // fontoverride: the font every page is printed in instead of the
    // preview font (empty: none), for this preview and the prints from it.
    explicit Tpreview_f(Tjform *w, QWidget *parent = nullptr, const QString &fontoverride = {});
    ~Tpreview_f() override;
    // (Re)starts the build; a running one is cancelled and waited for first.
    void rebuild();
    void waitbuilt();
    int pages() const;
    bool fullwidth = false;

    // The printer whose paper the pages are laid out on.
    QPrinter &printer() { return printer_; }
    // The page geometry of the target chosen.
    tpagegeometry pagegeometry() const;

    QToolButton *exitbut = nullptr, *printbut = nullptr, *setupbut = nullptr, *fontbut = nullptr, *fitbut = nullptr;
    QRadioButton *printerbut = nullptr, *pdfbut = nullptr, *rtfbut = nullptr;
    QLabel *status = nullptr;
    // The scroll bar counts pageunits per page: Page Up/Down move a page,
    // Up/Down a small step of a tenth of one.
    static constexpr int pageunits = 1000, smallstep = 100;
    QScrollBar *scroll = nullptr;
    int firstpage() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void stop();
    void doprint();
    void choosefont();
    void setup();
    void showstatus();
    Tjform *w_;
    QPrinter printer_{QPrinter::HighResolution};
    tpagegeometry geo_;
    tbuildthread *build_ = nullptr;
    tpagesview *view_ = nullptr;
    QString font_;
    int size_ = 10;
    friend class tpagesview;
};

// The slot of the window bounds table the preview keeps its bounds in.
inline constexpr int previewslot = 99;
