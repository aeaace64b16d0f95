#include "core/settings_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sample_record.h"

namespace core {
namespace {

TEST(SettingsCheck, FieldRules) {
    struct Case {
        const char* text;
        bool name;     // NameGiven and AreaGiven: anything but the empty text
        bool address;  // AddressValid
    };
    const Case cases[] = {
        {"", false, false},          {" ", true, false},          {"Joe Point", true, false},
        {"2:280/100.5", true, true}, {"280/100", true, true},     {"2:280", true, true},
        {"1:2/", true, false},       {"2::280/100", true, false}, {"2:280/1x", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NameGiven(c.text), c.name);
        EXPECT_EQ(AreaGiven(c.text), c.name);
        EXPECT_EQ(AddressValid(c.text), c.address);
    }
}

// The first field that fails in the order the dialog asks its fields: area, recipient's
// address, recipient's name, sender's address, sender's name.
TEST(SettingsCheck, ReportsTheFirstFailureInTheDialogsOrder) {
    struct Case {
        const char* name;
        std::function<void(HatchRecord&)> change;
        HatchStatus expected;
    };
    const Case cases[] = {
        {"all given", [](HatchRecord&) {}, HatchStatus::kHatched},
        {"538 zero bytes", [](HatchRecord& r) { r = HatchRecord{}; }, HatchStatus::kAreaEmpty},
        {"area empty", [](HatchRecord& r) { r.FileArea.Assign(""); }, HatchStatus::kAreaEmpty},
        {"recipient's address bad", [](HatchRecord& r) { r.ToAddress.Assign("2::280/100"); },
         HatchStatus::kAddressInvalid},
        {"recipient's name empty", [](HatchRecord& r) { r.ToName.Assign(""); },
         HatchStatus::kNameEmpty},
        {"sender's address bad", [](HatchRecord& r) { r.FromAddress.Assign("1:2/"); },
         HatchStatus::kAddressInvalid},
        {"sender's name empty", [](HatchRecord& r) { r.FromName.Assign(""); },
         HatchStatus::kNameEmpty},
        {"area before the recipient's address",
         [](HatchRecord& r) {
             r.FileArea.Assign("");
             r.ToAddress.Assign("");
         },
         HatchStatus::kAreaEmpty},
        {"recipient's address before the recipient's name",
         [](HatchRecord& r) {
             r.ToAddress.Assign("x");
             r.ToName.Assign("");
         },
         HatchStatus::kAddressInvalid},
        {"recipient's name before the sender's address",
         [](HatchRecord& r) {
             r.ToName.Assign("");
             r.FromAddress.Assign("");
         },
         HatchStatus::kNameEmpty},
        {"sender's address before the sender's name",
         [](HatchRecord& r) {
             r.FromAddress.Assign("");
             r.FromName.Assign("");
         },
         HatchStatus::kAddressInvalid},
        // A damaged length byte reads the whole field: where its text passes, so does the
        // record; an address read with the zeros after it does not.
        {"length bytes above the fields' sizes",
         [](HatchRecord& r) {
             r.FromName.length = 200;
             r.ToName.length = 255;
             r.FileArea.length = 80;
         },
         HatchStatus::kHatched},
        {"an address's length byte above its size",
         [](HatchRecord& r) { r.FromAddress.length = 26; }, HatchStatus::kAddressInvalid},
        // The other fields are not the dialog's checks of a template.
        {"directories, file, description and password empty",
         [](HatchRecord& r) {
             r.NetmailPath.Assign("");
             r.FileName.Assign("");
             r.Description.Assign("");
             r.Password.Assign("");
             r.TicPath.Assign("");
         },
         HatchStatus::kHatched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HatchRecord record = core_test::SampleRecord();
        c.change(record);
        EXPECT_EQ(CheckSettings(record), c.expected);
    }
}

TEST(SettingsCheck, RefusalsUseTheDialogsTexts) {
    EXPECT_EQ(RefusalText(HatchStatus::kAreaEmpty), "The FILE-AREA must be field in");
    EXPECT_EQ(RefusalText(HatchStatus::kAddressInvalid), "Invalid address!");
    EXPECT_EQ(RefusalText(HatchStatus::kNameEmpty), "The NAME fields cannot be empty");
}

}  // namespace
}  // namespace core
