// The decoders of everything a peer can send: reply bodies of forms 0, 1 and
// 3, and request headers and bodies as the stand-in collector reads them.
// The first byte picks the decoder; the rest is the input.
#include "core/grid.h"
#include "core/protocol.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// abort, not assert, so the checks still run in builds with NDEBUG.
void check(bool ok)
{
    if (!ok) std::abort();
}

// The grid starts with a row, so rows == g.rows() also proves that decoding drops earlier content.
void table(const QByteArray &body)
{
    tgrid g;
    g.appendrow({QStringLiteral("old")});
    const int rows = decodetable(body, g);
    check(rows >= 0 && rows == g.rows());
    check(g.cols() >= 1);
    // Without a row separator no row is counted.
    if (!body.contains(rowsep)) check(rows == 0);
    for (int r = 0; r < rows; ++r) {
        // Each row has between one cell and the grid's column count, and no cell carries a column
        // separator or exceeds the cell limit.
        check(g.cellsinrow(r) >= 1 && g.cellsinrow(r) <= g.cols());
        for (int c = 0; c < g.cellsinrow(r); ++c) {
            const QByteArrayView cell = g.rawcell(c, r);
            check(cell.size() <= maxcellchars);
            check(!cell.contains(colsep));
        }
    }
    // what the collector would send back decodes to the same shape
    tgrid again;
    // Re-encoding and decoding again gives the same row count, and the same column count when
    // there are rows.
    check(decodetable(encodetable(g), again) == rows);
    check(rows == 0 || again.cols() == g.cols());
}

void row(const QByteArray &body)
{
    tgrid g;
    g.appendrow({QStringLiteral("keep")});
    const int n = decoderow(body, g);
    // The text is the body up to its first NUL; a body of "\0abc" has no text, gives no row and
    // must leave "keep" in place.
    const qsizetype text = body.indexOf('\0') < 0 ? body.size() : body.indexOf('\0');
    check(n == (text > 0 ? 1 : 0));
    if (!n) {
        check(g.cell(0, 0) == QStringLiteral("keep"));
        return;
    }
    check(g.rows() == 1 && g.cols() >= 1);
    for (int c = 0; c < g.cellsinrow(0); ++c) {
        const QByteArrayView cell = g.rawcell(c, 0);
        check(cell.size() <= text && cell.size() <= std::max<qsizetype>(text, maxtailchars));
        check(!cell.contains('\0'));
    }
}

void block(const QByteArray &in)
{
    if (in.size() < 2) return;
    // The capacity runs from 0 to 1275; bytes 1 and 2 give 6, so a 10-byte body copies 6 bytes and
    // sets over.
    const int capacity = uint8_t(in[0]) * 4 + uint8_t(in[1]);
    const QByteArray body = in.mid(2);
    // The eight filled bytes past the capacity must stay untouched, showing the decoder writes no
    // further.
    QByteArray buf(capacity + 8, '\xa5');
    bool over = false;
    const int n = decodeblock(body, buf.data(), capacity, &over);
    check(n == std::min<qsizetype>(body.size(), capacity) && over == (body.size() > capacity));
    check(std::memcmp(buf.constData(), body.constData(), size_t(n)) == 0);
    for (int i = capacity; i < buf.size(); ++i) check(buf[i] == '\xa5');
    QByteArray cut = body;
    check(cutblock(cut, capacity) == n && cut.size() == n);
}

void request(const QByteArray &in)
{
    if (in.size() < sockheadsize) return;
    tsockhead h = tsockhead::frombytes(in.constData());
    // A header must survive tobytes and frombytes unchanged.
    check(tsockhead::frombytes(h.tobytes().constData()) == h);
    const QByteArray body = in.mid(sockheadsize);
    // The length is made to match the body, so decoding is tested on the body, not on a length
    // mismatch.
    h.len = int32_t(body.size());
    QString why;
    const auto d = decoderequest(h, body, &why);
    if (!d) {
        // A refused request must say why.
        check(!why.isEmpty());
        return;
    }
    if (d->req.kind == 'Z') {
        const QByteArray wire = encodezrequest(d->zsub, d->zpayload, 63, 0);
        const auto back = decoderequest(tsockhead::frombytes(wire.constData()), wire.mid(sockheadsize));
        check(back && back->zpayload == d->zpayload && back->zsub == d->zsub);
        return;
    }
    // whatever decoded must encode to a request that decodes again
    const QByteArray wire = encoderequest(d->req, h.encode, 63, 0);
    const auto back = decoderequest(tsockhead::frombytes(wire.constData()), wire.mid(sockheadsize));
    check(bool(back));
    check(back->req.kind == d->req.kind && back->req.p1.size() == d->req.p1.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    const QByteArray in(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // The first byte modulo 4 picks the decoder, so 3, 7 and 255 all test requests.
    switch (data[0] % 4) {
    case 0: table(in); break;
    case 1: row(in); break;
    case 2: block(in); break;
    default: request(in); break;
    }
    return 0;
}
