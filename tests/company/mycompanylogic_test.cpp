// The My company tab's logic over a started installation's mycomp.dbf and a
// view that holds the typed texts: what is shown, what is written, and what
// is refused.
#include "company/mycompanylogic.h"

#include "scratchinstallation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tw::company {
namespace {

// Stands in for the page. ShowField keeps the shown texts in fields, so writing into that map is
// how a test "types". FieldText reads the map back, and SetEditable records the flag for the
// checks.
class FakeView : public MyCompanyView {
public:
    void ShowField(CompanyField field, const std::string& text) override { fields[field] = text; }
    std::string FieldText(CompanyField field) const override
    {
        const auto it = fields.find(field);
        // A field never shown or typed into reads as empty.
        return it == fields.end() ? std::string() : it->second;
    }
    void SetEditable(bool on) override { editable = on; }

    std::map<CompanyField, std::string> fields;
    bool editable = false;
};

class MyCompanyLogicTest : public ::testing::Test {
protected:
    MyCompanyLogicTest()
    {
        // Opening every table first gives the logic a live mycomp.dbf; the check confirms the open
        // succeeded.
        inst.ops_->OpenAllTables(true);
        EXPECT_TRUE(inst.state_.TablesOpen);
    }
    std::string Stored(const char* column)
    {
        db::Table& t = inst.data_->MyCompanyTable;
        // Refreshes the table, then reads the first record, so the check sees what the table holds
        // after the logic wrote.
        t.refresh();
        t.first();
        return t.fieldByName(column).asString();
    }

    data::testing::ScratchInstallation inst;
    FakeView view;
    // It is declared after inst and view, so it is built from both once they exist; members are
    // initialized in declaration order.
    MyCompanyLogic logic{view, inst.data_->MyCompanyTable, inst.state_, inst.ui_};
};

TEST_F(MyCompanyLogicTest, TypedFieldsAreWrittenTrimmedAndTooLongOnesRefused)
{
    logic.PageShown();
    EXPECT_TRUE(view.editable);
    // PageShown shows one text for every field of CompanyFields().
    EXPECT_EQ(view.fields.size(), CompanyFields().size());
    const struct {
        CompanyField Field;
        std::string Typed;
        bool Written;
        std::string Stored;
    } cases[] = {
        {CompanyField::Name, "  Fernhollow Painting ", true, "Fernhollow Painting"},
        {CompanyField::Address1, "12 Mill Lane", true, "12 Mill Lane"},
        {CompanyField::City, "Dayton", true, "Dayton"},
        {CompanyField::State, "OH", true, "OH"},
        {CompanyField::PostalCode, "45402", true, "45402"},
        {CompanyField::Phone, "555-0199", true, "555-0199"},
        {CompanyField::PostalCode, "4540245402-99", false, "45402"},
        {CompanyField::Name, std::string(101, 'N'), false, "Fernhollow Painting"},
        {CompanyField::Address2, "", true, ""},
        // Full widths of letters the table keeps in one byte each.
        {CompanyField::Address1, "Große Mühlenstraße 12, Hinterhaus 3", true,
         "Große Mühlenstraße 12, Hinterhaus 3"},
        {CompanyField::State, "Württemberg-Süd", true, "Württemberg-Süd"},
        {CompanyField::State, "Württemberg-Süd1", false, "Württemberg-Süd"},
    };
    for (const auto& c : cases) {
        // Counting the messages before each case proves that a refusal adds exactly one and a
        // write adds none.
        const std::size_t messages = inst.ui_.Messages.size();
        view.fields[c.Field] = c.Typed;
        EXPECT_EQ(logic.FieldEdited(c.Field), c.Written) << c.Typed;
        EXPECT_EQ(Stored(SpecOf(c.Field).Column), c.Stored) << c.Typed;
        // A refusal says why and gives the field its stored text back.
        EXPECT_EQ(inst.ui_.Messages.size(), messages + (c.Written ? 0 : 1)) << c.Typed;
        // Whether the text was written or refused, the field ends up showing the stored text.
        EXPECT_EQ(view.fields[c.Field], c.Stored) << c.Typed;
    }
    // The last case refused the state. "Württemberg-Süd" is 15 characters even though ü is two
    // bytes in UTF-8, so the limit counts characters and the sixteenth one is refused.
    EXPECT_EQ(inst.ui_.Messages.back().text, "The state can have at most 15 characters");

    // Shown again, the page reads what another workstation left.
    db::Table& other = inst.data_->MyCompanyTable;
    // An edit made straight through the table stands in for another workstation's write, which the
    // next PageShown must read back.
    other.edit();
    other.fieldByName("MYCITY").setAsString("Kettering");
    other.post();
    logic.PageShown();
    EXPECT_EQ(view.fields[CompanyField::City], "Kettering");
}

TEST_F(MyCompanyLogicTest, AReadOnlyCopyShowsTheRecordAndWritesNothing)
{
    // The flag is set before PageShown, so the page comes up read-only. FieldEdited refuses,
    // PageHidden writes nothing, and the name column stays as the scratch installation left it.
    inst.state_.ReadOnlyCopy = true;
    logic.PageShown();
    EXPECT_FALSE(view.editable);
    view.fields[CompanyField::Name] = "Not mine to change";
    EXPECT_FALSE(logic.FieldEdited(CompanyField::Name));
    logic.PageHidden();
    EXPECT_EQ(Stored("MYCOMPY"), "");
}

}  // namespace
}  // namespace tw::company
