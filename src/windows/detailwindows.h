#pragma once
// The detail windows any window opens for the object behind a cell: the
// server's detailed answer as names and values or as plain text, and a
// one-column list of a select's answer. Each exists once for the run and is
// shown again with new content.
#include <QDialog>
#include <QStringList>
#include <utility>
#include <vector>

class QPlainTextEdit;
class QTableWidget;

// The rows of a detailed answer: trimmed lines, empty ones and those starting
// "800" left out; the text before the first ":" and after it, or with asis
// the whole line and nothing.
std::vector<std::pair<QString, QString>> detailrows(const QString &answer, bool asis);

// Client sizes from the widest texts of the two columns (a, b) in pixels.
struct tdetailsize
{
    int col0 = 0, col1 = 0;
    int width = 0, height = 0;
    bool scrolls = false;
};
tdetailsize detailsize(int rows, int a, int b, bool asis);
// The list: widest text of its column.
tdetailsize listsize(int rows, int widest);

class Tdet_gendetail_f final : public QDialog
{
    Q_OBJECT
public:
    explicit Tdet_gendetail_f(QWidget *parent = nullptr);
    void doactivate(int colslot, const QString &server, bool asis);
    QString title, cmd;
    QTableWidget *grid = nullptr;
    tdetailsize size;
};

class Tdet_gendetailtext_f final : public QDialog
{
    Q_OBJECT
public:
    explicit Tdet_gendetailtext_f(QWidget *parent = nullptr);
    void doactivate(int colslot, const QString &server);
    QString title, cmd;
    QPlainTextEdit *memo = nullptr;
};

class Tdet_genlist_f final : public QDialog
{
    Q_OBJECT
public:
    explicit Tdet_genlist_f(QWidget *parent = nullptr);
    void doactivate(int colslot, const QString &server);
    QString title, cmd;
    QTableWidget *grid = nullptr;
    tdetailsize size;
};

// The windows of the run (created on first use).
Tdet_gendetail_f *det_gendetail_f();
Tdet_gendetailtext_f *det_gendetailtext_f();
Tdet_genlist_f *det_genlist_f();

void showdetail(const QString &title, const QString &query, const QString &server, int colslot, bool asis = false);
void showdetailtext(const QString &title, const QString &query, const QString &server, int colslot);
void showlist(const QString &title, const QString &select, const QString &server, int colslot);
