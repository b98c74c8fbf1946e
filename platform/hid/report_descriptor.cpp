/*
 * Walks the descriptor once, item by item, as a small state machine. Global items change a Globals
 * record that stays in force, local items collect usages for the next main item, and main items
 * combine both into value caps and bit totals. The totals are kept per report type and id and
 * become byte lengths only after the last item, since one report can be spread over many items.
 * Fail leaves at the first error and drops whatever was gathered.
 */
#include "platform/hid/report_descriptor.h"

#include <array>
#include <map>
#include <vector>

namespace zk {

namespace {

constexpr std::size_t kMaxGlobalStack = 16;
constexpr std::size_t kMaxCollectionDepth = 32;
constexpr std::size_t kMaxItems = 4096;

// Values set by global items. They persist from one main item to the next, and Push and Pop save
// and restore the whole record, the report id included.
struct Globals {
    std::uint16_t usagePage = 0;
    std::int64_t logicalMin = 0;
    std::int64_t logicalMax = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

// Item data is little-endian: the bytes 34 12 give 0x1234. Empty data gives 0, and callers pass at
// most 4 bytes, which keeps the shift below 32.
std::uint32_t Unsigned(std::span<const std::uint8_t> data) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        v |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    }
    return v;
}

// The sign bit depends on how many bytes were stored, so the cast narrows first: one byte FF is
// -1, while the two bytes FF 00 are 255.
std::int64_t Signed(std::span<const std::uint8_t> data) {
    const std::uint32_t v = Unsigned(data);
    switch (data.size()) {
        case 1:
            return static_cast<std::int8_t>(v);
        case 2:
            return static_cast<std::int16_t>(v);
        case 4:
            return static_cast<std::int32_t>(v);
        default:
            return 0;
    }
}

ReportDescriptorResult Fail(std::string why) {
    return {std::nullopt, std::move(why)};
}

}  // namespace

ReportDescriptorResult ParseReportDescriptor(std::span<const std::uint8_t> d) {
    HidCaps caps;
    Globals g;
    std::vector<Globals> globalStack;
    std::vector<std::uint32_t> usages;  // local usages (32-bit: page in the high half if given)
    std::uint32_t usageMin = 0;
    int depth = 0;
    bool sawApplication = false;
    // Bits per (type, report id).
    std::map<std::pair<int, int>, std::uint64_t> bits;

    std::size_t pos = 0;
    std::size_t items = 0;
    while (pos < d.size()) {
        if (++items > kMaxItems) {
            return Fail("too many items");
        }
        const std::uint8_t prefix = d[pos];
        // This has to come before the short-item decoding, where 0xFE would read as size 2 and
        // reserved type 3. Three header bytes precede the data, and the second holds its length.
        if (prefix == 0xFE) {  // long item: skipped whole
            if (pos + 2 >= d.size()) {
                return Fail("truncated long item");
            }
            const std::size_t len = d[pos + 1];
            if (pos + 3 + len > d.size()) {
                return Fail("truncated long item");
            }
            pos += 3 + len;
            continue;
        }
        static constexpr std::array<std::size_t, 4> kSizes = {0, 1, 2, 4};
        // The prefix holds the size code in bits 0-1, the type in bits 2-3 and the tag in bits
        // 4-7. For 0x95 that is one data byte, type 1 and tag 9, a report count. Code 3 means 4
        // bytes.
        const std::size_t size = kSizes[prefix & 0x03];
        if (pos + 1 + size > d.size()) {
            return Fail("truncated item at offset " + std::to_string(pos));
        }
        const auto data = d.subspan(pos + 1, size);
        const std::uint8_t type = (prefix >> 2) & 0x03;
        const std::uint8_t tag = prefix >> 4;
        pos += 1 + size;

        if (type == 0) {  // main
            switch (tag) {
                case 0x8:    // Input
                case 0x9:    // Output
                case 0xB: {  // Feature
                    const HidReportType rt = tag == 0x8   ? HidReportType::Input
                                             : tag == 0x9 ? HidReportType::Output
                                                          : HidReportType::Feature;
                    const std::uint64_t itemBits =
                        static_cast<std::uint64_t>(g.reportSize) * g.reportCount;
                    // Padding is added too, before the constant test, because it takes up room in
                    // the report though it gets no value cap.
                    bits[{static_cast<int>(rt), g.reportId}] += itemBits;
                    const bool constant = (Unsigned(data) & 0x01) != 0;
                    if (!constant) {
                        HidValueCap cap;
                        cap.type = rt;
                        cap.reportId = g.reportId;
                        cap.usagePage = g.usagePage;
                        // One cap is made per main item, whatever its report count. It names only
                        // the first usage, or the start of the range when no single usages were
                        // listed.
                        const std::uint32_t u = !usages.empty() ? usages.front() : usageMin;
                        if (u > 0xFFFF) {
                            cap.usagePage = static_cast<std::uint16_t>(u >> 16);
                        }
                        cap.usage = static_cast<std::uint16_t>(u & 0xFFFF);
                        cap.bitSize = static_cast<std::uint16_t>(g.reportSize);
                        cap.reportCount = static_cast<std::uint16_t>(g.reportCount);
                        cap.isButton = g.reportSize == 1 && g.logicalMin == 0 && g.logicalMax == 1;
                        caps.valueCaps.push_back(cap);
                    }
                    break;
                }
                case 0xA: {  // Collection
                    if (++depth > static_cast<int>(kMaxCollectionDepth)) {
                        return Fail("collections nested too deep");
                    }
                    const bool application = size > 0 && data[0] == 0x01;
                    // The first top-level application collection names the device. Later ones
                    // leave that usage alone, but their reports still count in the caps and
                    // lengths.
                    if (application && depth == 1 && !sawApplication) {
                        sawApplication = true;
                        const std::uint32_t u = !usages.empty() ? usages.front() : 0;
                        caps.usagePage =
                            u > 0xFFFF ? static_cast<std::uint16_t>(u >> 16) : g.usagePage;
                        caps.usage = static_cast<std::uint16_t>(u & 0xFFFF);
                    }
                    break;
                }
                case 0xC:  // End Collection
                    if (--depth < 0) {
                        return Fail("end collection without collection");
                    }
                    break;
                default:
                    return Fail("unknown main item");
            }
            // Local items apply to one main item, collections included. Without this reset a
            // collection's usage would be taken for the first field inside it.
            usages.clear();
            usageMin = 0;
        } else if (type == 1) {  // global
            switch (tag) {
                case 0x0:
                    g.usagePage = static_cast<std::uint16_t>(Unsigned(data));
                    break;
                case 0x1:
                    g.logicalMin = Signed(data);
                    break;
                // The minimum in force at this point decides, so it has to precede the maximum: a
                // byte FF gives 255 after a minimum of 0, but -1 after -127.
                case 0x2:
                    // A logical maximum is read unsigned when the minimum is not negative.
                    g.logicalMax = g.logicalMin >= 0 ? Unsigned(data) : Signed(data);
                    break;
                case 0x7:
                    g.reportSize = Unsigned(data);
                    // With size and count each at most 32768, both survive the 16-bit casts in a
                    // cap, and 4096 items add up to no more than 2^42 bits, well inside the 64-bit
                    // total.
                    if (g.reportSize > 32 * 1024) {
                        return Fail("report size out of range");
                    }
                    break;
                case 0x8: {
                    const std::uint32_t id = Unsigned(data);
                    if (id == 0 || id > 255) {
                        return Fail("report id out of range");
                    }
                    g.reportId = static_cast<std::uint8_t>(id);
                    caps.numberedReports = true;
                    break;
                }
                case 0x9:
                    g.reportCount = Unsigned(data);
                    if (g.reportCount > 32 * 1024) {
                        return Fail("report count out of range");
                    }
                    break;
                case 0xA:  // Push
                    if (globalStack.size() >= kMaxGlobalStack) {
                        return Fail("global stack overflow");
                    }
                    globalStack.push_back(g);
                    break;
                case 0xB:  // Pop
                    if (globalStack.empty()) {
                        return Fail("pop without push");
                    }
                    g = globalStack.back();
                    globalStack.pop_back();
                    break;
                default:  // physical range, unit, exponent: not needed
                    break;
            }
        } else if (type == 2) {  // local
            if (tag == 0x0) {
                if (usages.size() < 1024) {
                    usages.push_back(Unsigned(data));  // a 4-byte usage carries its page
                }
            } else if (tag == 0x1) {
                usageMin = Unsigned(data);
            }
        } else {
            return Fail("reserved item type");
        }
    }
    if (depth != 0) {
        return Fail("unclosed collection");
    }
    if (!sawApplication) {
        return Fail("no application collection");
    }
    // Each length in caps ends up as the longest report of its type over all ids. Twelve bits, for
    // example, give (12 + 7) / 8 + 1 = 3 bytes.
    for (const auto& [key, count] : bits) {
        // Each report is the id byte plus its data rounded up to whole bytes.
        const std::uint64_t bytes = (count + 7) / 8 + 1;
        if (bytes > 0xFFFF) {
            return Fail("report too long");
        }
        // The keys are HidReportType values cast to int, so this choice relies on Input being 0
        // and Output 1.
        std::uint16_t& field = key.first == 0   ? caps.inputReportByteLength
                               : key.first == 1 ? caps.outputReportByteLength
                                                : caps.featureReportByteLength;
        if (bytes > field) {
            field = static_cast<std::uint16_t>(bytes);
        }
    }
    return {std::move(caps), {}};
}

}  // namespace zk
