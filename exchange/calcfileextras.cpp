#include "exchange/calcfileextras.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/calculation.h"

namespace {

constexpr char MARK[4] = {'N', 'S', 'X', 'P'};
constexpr uint16_t EXTENSION_VERSION = 1;

uint32_t fnv1a(const uint8_t* data, size_t size)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

void put(std::vector<uint8_t>& out, uint64_t v, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putDouble(std::vector<uint8_t>& out, double v)
{
    put(out, std::bit_cast<uint64_t>(v), 8);
}

void putFigures(std::vector<uint8_t>& out, const PlanFigures& f)
{
    put(out, static_cast<uint16_t>(f.payments), 2);
    put(out, static_cast<uint32_t>(f.lastDate), 4);
    putDouble(out, f.totalInterest);
}

class Reader {
public:
    explicit Reader(const uint8_t* in) : in_(in) {}
    uint64_t get(int size)
    {
        uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= static_cast<uint64_t>(*in_++) << (8 * i);
        return v;
    }
    double f64() { return std::bit_cast<double>(get(8)); }
    PlanFigures figures()
    {
        PlanFigures f;
        f.payments = static_cast<int16_t>(get(2));
        f.lastDate = static_cast<DayNumber>(static_cast<uint32_t>(get(4)));
        f.totalInterest = f64();
        return f;
    }

private:
    const uint8_t* in_;
};

bool soundDay(DayNumber n)
{
    return n >= dateToDayNumber(1, 1, 1600) && n <= dateToDayNumber(31, 12, 9999);
}

bool soundFigures(const PlanFigures& f)
{
    return f.payments >= 0 && f.payments <= 1161 && soundDay(f.lastDate) && std::isfinite(f.totalInterest);
}

}  // namespace

std::vector<uint8_t> encodeExtrasExtension(const Calculation& calc)
{
    const ExtraPayments& x = calc.extras;
    std::vector<uint8_t> out;
    if (!hasExtras(x) || x.lumps.size() > static_cast<size_t>(MAX_LUMP_SUMS))
        return out;
    const size_t size = CALCFILE_EXTRAS_FIXED_SIZE + CALCFILE_EXTRAS_LUMP_SIZE * x.lumps.size();
    out.reserve(size);
    out.insert(out.end(), MARK, MARK + 4);
    put(out, EXTENSION_VERSION, 2);
    put(out, size, 2);
    putDouble(out, x.amount);
    put(out, static_cast<uint32_t>(x.from), 4);
    put(out, x.lumps.size(), 2);
    for (const LumpSum& l : x.lumps) {
        put(out, static_cast<uint32_t>(l.date), 4);
        putDouble(out, l.amount);
    }
    const ExtrasComparison& c = calc.extrasResult.comparison;
    out.push_back(c.present ? 1 : 0);
    putFigures(out, c.present ? c.plan : PlanFigures {});
    putFigures(out, c.present ? c.withExtras : PlanFigures {});
    put(out, fnv1a(out.data(), out.size()), 4);
    return out;
}

bool decodeExtrasExtension(const uint8_t* data, size_t size, ExtraPayments& extras, ExtrasResult& result)
{
    if (size < CALCFILE_EXTRAS_FIXED_SIZE || size > CALCFILE_EXTRAS_MAX_SIZE || std::memcmp(data, MARK, 4) != 0)
        return false;
    Reader r(data + 4);
    if (r.get(2) != EXTENSION_VERSION || r.get(2) != size)
        return false;
    if (Reader(data + size - 4).get(4) != fnv1a(data, size - 4))
        return false;
    ExtraPayments x;
    x.amount = r.f64();
    x.from = static_cast<DayNumber>(static_cast<uint32_t>(r.get(4)));
    const auto count = static_cast<int16_t>(r.get(2));
    if (count < 0 || count > MAX_LUMP_SUMS ||
        size != CALCFILE_EXTRAS_FIXED_SIZE + CALCFILE_EXTRAS_LUMP_SIZE * static_cast<size_t>(count))
        return false;
    for (int i = 0; i < count; ++i) {
        LumpSum l;
        l.date = static_cast<DayNumber>(static_cast<uint32_t>(r.get(4)));
        l.amount = r.f64();
        x.lumps.push_back(l);
    }
    if (!hasExtras(x) || !extrasAreSound(x))
        return false;
    const uint64_t present = r.get(1);
    ExtrasComparison c;
    c.plan = r.figures();
    c.withExtras = r.figures();
    if (present == 1) {
        if (!soundFigures(c.plan) || !soundFigures(c.withExtras))
            return false;
        c.present = true;
        c.interestSaved = c.plan.totalInterest - c.withExtras.totalInterest;
        c.paymentsSaved = c.plan.payments - c.withExtras.payments;
    } else {
        const uint8_t* figures = data + 22 + CALCFILE_EXTRAS_LUMP_SIZE * static_cast<size_t>(count) + 1;
        if (present != 0 || std::any_of(figures, figures + 28, [](uint8_t b) { return b != 0; }))
            return false;
        c = ExtrasComparison {};
    }
    extras = std::move(x);
    result.comparison = c;
    result.planLine.clear();
    return true;
}
