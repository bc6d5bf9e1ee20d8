#pragma once
// The collector's history blocks as they travel: the day series (730 dated
// values, a ring of 729 days) and the quarter-hour block (14 days of gauges
// every fifteen minutes), byte-exact and little-endian, and the one walk
// every reader uses over their rings. The collector writes them, the viewer
// reads them; both link this.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// ---- OLE Automation dates: days since 30 December 1899, fraction = time ----
double toole(const QDateTime &t);
QDateTime fromole(double d);

// ---- day series ----------------------------------------------------------------
inline constexpr int slots365 = 730;
inline constexpr int ring365 = 729;  // slot 729 is in no ring position
inline constexpr int rec365size = 8768;
inline constexpr int trans365size = 11688;

using tdates365 = std::array<double, slots365>;
using tdata365 = std::array<int32_t, slots365>;
using tdouble365 = std::array<double, slots365>;

struct trec365
{
    int32_t nextfree = 0;  // the slot filled next, also the oldest day
    tdates365 dt{};        // 0 or less: empty slot
    tdata365 dat{};

    // The slot of the newest day.
    int newest() const { return nextfree <= 0 || nextfree > ring365 ? ring365 - 1 : nextfree - 1; }
    // nullopt with a reason unless exactly 8768 bytes.
    static std::optional<trec365> decode(const QByteArray &bytes, QString *why = nullptr);
    QByteArray encode() const;
};

// Points with double values, filled from index 0.
struct ttrans365
{
    int32_t datpoi = 0;
    tdouble365 dt{};
    tdouble365 dat{};
};

// ---- quarter-hour block --------------------------------------------------------
inline constexpr int qhsamples = 1344;  // 14 days x 96
inline constexpr int qhpools = 100;
inline constexpr int qhsamplesize = 928;
inline constexpr int qhblocksize = 1252392;

struct tqhsample
{
    int32_t sessions = 0;
    int32_t logpct = 0;
    int32_t archlogpct = 0;
    std::array<int32_t, qhpools> util{};
    std::array<int32_t, qhpools> migr{};
    double time = 0;  // 0 or less: empty slot
};

struct tqhblock
{
    std::array<QString, qhpools> pools;  // empty: unused entry
    int32_t ringindex = 0;               // the sample written next, also the oldest
    std::array<tqhsample, qhsamples> samples{};

    // About a megabyte: kept on the heap. nullptr with a reason unless
    // exactly 1,252,392 bytes.
    static std::unique_ptr<tqhblock> decode(const QByteArray &bytes, QString *why = nullptr);
    // Bytes the block does not read (the sample's 100 spare bytes, the gap
    // after the names) go out as zeros; a name is cut at 50 characters.
    QByteArray encode() const;
};

// ---- the ring walk ---------------------------------------------------------------
// Slot numbers of a ring of `size` slots: `count` steps from `first`, forward
// (the slot after size-1 is 0) or backward (the slot before 0 is size-1).
// With `dates` given, slots whose date is 0 or less are passed over; they
// still count towards `count`.
class tringwalk
{
public:
    enum direction { oldestfirst, newestfirst };
    // dates: the first slot's date, the next one `stride` bytes further on.
    tringwalk(int size, int first, int count, direction dir, const double *dates = nullptr,
              size_t stride = sizeof(double));

    // The day series walks: oldest first over all 729 ring slots, newest
    // first over the last n of them; empty days skipped.
    static tringwalk forward(const trec365 &r);
    static tringwalk backward(const trec365 &r, int n);
    // The quarter-hour samples, oldest first, empty samples skipped.
    static tringwalk forward(const tqhblock &b);

    class iterator
    {
    public:
        int operator*() const { return slot_; }
        iterator &operator++();
        bool operator!=(const iterator &o) const { return left_ != o.left_; }

    private:
        friend class tringwalk;
        iterator(const tringwalk *w, int slot, int left);
        void skip();
        const tringwalk *w_;
        int slot_, left_;
    };
    iterator begin() const;
    iterator end() const;

private:
    int size_, first_, count_, step_;
    const double *dates_;
    size_t stride_;
};
