/*
 * Feeds hand-written HID report descriptors to ParseReportDescriptor and checks the capabilities
 * or the error it returns. A descriptor is a run of items, each a prefix byte followed by its
 * data, low byte first; they build up a state that the next input, output or feature item uses.
 * Report lengths are in whole bytes and include one byte for the report id, even where the
 * descriptor names none.
 */
#include "platform/hid/report_descriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace zk {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kVendor = {0x06, 0x32, 0xFF, 0x0A, 0x32, 0xFF, 0xA1, 0x01, 0x85, 0x04,
                       0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F, 0x09,
                       0x01, 0x81, 0x02, 0x09, 0x02, 0x91, 0x02, 0xC0};
const Bytes kBootMouse = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05,
                          0x09, 0x19, 0x01, 0x29, 0x05, 0x15, 0x00, 0x25, 0x01, 0x95, 0x05,
                          0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x03, 0x81, 0x01, 0x05,
                          0x01, 0x09, 0x30, 0x09, 0x31, 0x09, 0x38, 0x15, 0x81, 0x25, 0x7F,
                          0x75, 0x08, 0x95, 0x03, 0x81, 0x06, 0xC0, 0xC0};
// Two report ids with a feature report, and push/pop around the second.
const Bytes kTwoReports = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08,
                           0x95, 0x10, 0x09, 0x01, 0x81, 0x02, 0xA4, 0x85, 0x07, 0x95, 0x86,
                           0x09, 0x02, 0xB1, 0x02, 0xB4, 0x09, 0x03, 0x91, 0x02, 0xC0};

TEST(ReportDescriptorTest, VendorInterfaceOfTheMouse) {
    const auto r = ParseReportDescriptor(kVendor);
    ASSERT_TRUE(r.caps) << r.error;
    EXPECT_EQ(r.caps->usagePage, 0xFF32);
    EXPECT_EQ(r.caps->usage, 0xFF32);
    // The count 0x3F asks for 63 fields of 8 bits: 63 bytes and the id byte make 64.
    EXPECT_EQ(r.caps->inputReportByteLength, 64);
    EXPECT_EQ(r.caps->outputReportByteLength, 64);
    EXPECT_EQ(r.caps->featureReportByteLength, 0);
    ASSERT_EQ(r.caps->valueCaps.size(), 2u);
    EXPECT_EQ(r.caps->valueCaps[0].reportId, 4);
    EXPECT_EQ(r.caps->valueCaps[1].type, HidReportType::Output);
    EXPECT_FALSE(r.caps->valueCaps[0].isButton);
}

TEST(ReportDescriptorTest, BootMouseCountsPaddingAndSkipsConstants) {
    const auto r = ParseReportDescriptor(kBootMouse);
    ASSERT_TRUE(r.caps) << r.error;
    EXPECT_EQ(r.caps->usagePage, 0x01);
    EXPECT_EQ(r.caps->usage, 0x02);
    EXPECT_EQ(r.caps->inputReportByteLength, 5);  // id byte + 1 byte buttons + x, y, wheel
    EXPECT_EQ(r.caps->outputReportByteLength, 0);
    ASSERT_EQ(r.caps->valueCaps.size(), 2u);  // the padding is constant
    EXPECT_TRUE(r.caps->valueCaps[0].isButton);
    // One entry covers the whole item of three axes and bears the first of its usages, 0x30, 0x31
    // and 0x38.
    EXPECT_EQ(r.caps->valueCaps[1].usage, 0x30);
}

TEST(ReportDescriptorTest, LengthsAreTheLongestReportOfEachTypeAndPopRestoresTheId) {
    const auto r = ParseReportDescriptor(kTwoReports);
    ASSERT_TRUE(r.caps) << r.error;
    EXPECT_EQ(r.caps->inputReportByteLength, 17);
    // Push saves size 8, count 16 and id 1. The feature item then uses id 7 and count 0x86, so 134
    // + 1 = 135. After pop the output item is back at 16 + 1 = 17, under id 1.
    EXPECT_EQ(r.caps->featureReportByteLength, 135);
    EXPECT_EQ(r.caps->outputReportByteLength, 17);
    ASSERT_EQ(r.caps->valueCaps.size(), 3u);
    EXPECT_EQ(r.caps->valueCaps[1].reportId, 7);
    EXPECT_EQ(r.caps->valueCaps[2].reportId, 1);
}

TEST(ReportDescriptorTest, MalformedDescriptorsAreRefused) {
    // Two cases announce more data than follows: 0x06 promises two bytes and has one, the long
    // item 0xFE promises five and has one. Collection type 0x00 is physical, not application. A
    // refusal means no caps at all, with a reason.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"truncated item", {0x06, 0x32}},
        {"unclosed collection", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01}},
        {"end without collection", {0xC0}},
        {"pop without push", {0x05, 0x01, 0xB4, 0x09, 0x02, 0xA1, 0x01, 0xC0}},
        {"report id 0", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x00, 0xC0}},
        {"truncated long item", {0xFE, 0x05, 0x00, 0x01}},
        {"no application collection", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x00, 0xC0}},
    };
    for (const auto& [name, bytes] : cases) {
        const auto r = ParseReportDescriptor(bytes);
        EXPECT_FALSE(r.caps) << name;
        EXPECT_FALSE(r.error.empty()) << name;
    }
}

}  // namespace
}  // namespace zk
