#include "customers/customfields.h"

#include <algorithm>
#include <limits>

#include "data/services/busyscopes.h"
#include "customers/fieldtext.h"
#include "data/filtertexts.h"
#include "data/layouts/namefit.h"
#include "data/records/scheduleitemrecord.h"
#include "data/textroutines.h"
#include "data/updatecount.h"

namespace tw::customers {

namespace {

// Why text cannot be kept in a custom field's table, naming the letters its
// code page has no place for; empty when it can.
std::string CharactersRefused(const std::string& text, const std::string& what)
{
    return data::NameRefusal(text, std::numeric_limits<int>::max(), what, "a custom field");
}

const char* KindWord(int kind)
{
    switch (kind) {
    case kResourceFields: return "Resource";
    case kTaskFields: return "Task";
    default: return "Customer";
    }
}

}  // namespace

CustomFields::CustomFields(const CustomFieldTables& tables, data::DataModuleViews& module,
                           CustomFieldsHost& host, query::QueryState& query, data::MainScreenState& state,
                           data::UserInterface& ui)
    : Rules(tables, state),
      t_(tables),
      module_(module),
      host_(host),
      query_(query),
      state_(state),
      ui_(ui)
{
    module_.FieldValues = this;
    module_.FieldSearch = this;
}

CustomFields::~CustomFields()
{
    module_.FieldValues = nullptr;
    module_.FieldSearch = nullptr;
}

void CustomFields::Open(bool search, int kind, bool readOnly, int helpLevel)
{
    if (IsOpen) {
        Form.Visible = true;
        return;
    }
    query_.FilterInProgress = false;
    ReadOnlyValues = readOnly;
    if (search != SearchMode)
        Form.Values = {};
    SearchMode = search;
    if (search) {
        if (helpLevel == 0) {
            Form.TopGroupHint = "Enter one or more search words separated by punctuation";
            Form.HintsShown = true;
        } else if (helpLevel == 1) {
            Form.HintsShown = false;
        }
        Form.Caption = "Custom field search";
        Form.ValuesReadOnly = false;
        SearchSelectionClick();
        CancelEarlierSearches();
        Form.EditPanelEnabled = false;
        Form.SearchPanelEnabled = true;
        host_.UpdateSelectControls();
        host_.ApplyQueryFilters();
    } else {
        OwnerKind = kind;
        if (helpLevel == 0) {
            Form.TopGroupHint = "Edit custom field values";
            Form.HintsShown = true;
        } else if (helpLevel == 1) {
            Form.HintsShown = false;
        }
        Form.AddDefinitionEnabled = !readOnly;
        Form.DeleteAllEnabled = !readOnly;
        Form.ValuesReadOnly = readOnly;
        Form.Caption = std::string(KindWord(kind)) + " custom fields";
        Form.TopGroupCaption = "View / edit custom field values";
        Form.EditPanelEnabled = true;
        Form.SearchPanelEnabled = false;
    }
    {
        data::BusyScope cursor(ui_);
        LoadCustomFieldNames(OwnerKind);
        Form.SaveEnabled = false;
        Form.Status.clear();
        IsOpen = true;
        LoadCustomFieldValues(kind);
    }
    Form.Visible = true;
}

// A search of a kind stays in force after the window closed; opening the
// search again starts from every record.
void CustomFields::CancelEarlierSearches()
{
    const struct {
        bool& active;
        int kind;
    } kinds[] = {{query_.Search.CustomerSearchActive, kCustomerFields},
                 {query_.Search.ResourceSearchActive, kResourceFields},
                 {query_.Search.TaskSearchActive, kTaskFields}};
    for (const auto& k : kinds) {
        if (!k.active)
            continue;
        OwnerTables owner = OwnerTablesOf(t_, k.kind);
        {
            data::BusyScope busy(state_);
            ReopenUnfiltered(owner.View, false);
            ReopenUnfiltered(owner.WriteView, false);
        }
        k.active = false;
        if (k.kind == kCustomerFields)
            host_.SetCustomersLabel("All customers");
        if (k.kind == kTaskFields) {
            host_.UpdateSelectControls();
            host_.ApplyQueryFilters();
        }
    }
}

void CustomFields::ReopenUnfiltered(db::Table& view, bool filtered)
{
    if (view.active())
        view.refresh();
    view.close();
    view.setFiltered(filtered);
    view.open();
}

void CustomFields::SearchSelectionClick()
{
    OwnerKind = Form.SearchSelection + 1;
    Form.TopGroupCaption = std::string(KindWord(OwnerKind)) + " custom fields";
    Form.Label9Caption = std::string(KindWord(OwnerKind)) + " custom field search values";
    if (IsOpen)
        LoadCustomFieldNames(OwnerKind);
}

void CustomFields::LoadCustomFieldNames(int kind)
{
    if (!state_.TablesOpen)
        return;
    slots_ = Rules.ActiveDefinitions(kind);
    for (int i = 0; i < kCustomFieldSlots; ++i) {
        Form.Labels[i] = i < static_cast<int>(slots_.size()) ? slots_[i].Name : std::string();
        Form.LabelShown[i] = !Form.Labels[i].empty();
        Form.NameShown[i] = false;
    }
}

void CustomFields::LoadCustomFieldValues(int kind, bool keepTyped)
{
    if (!IsOpen || SearchMode || OwnerKind != kind || !state_.TablesOpen)
        return;
    OwnerTables owner = OwnerTablesOf(t_, kind);
    db::Table& view = owner.View;
    Form.Label9Caption = std::string(KindWord(kind)) + " custom field values";
    // Values typed for a record another workstation deleted meanwhile stay
    // as typed, said not saved, rather than another record's values shown
    // under the keys still being typed (they would be saved there).
    if (keepTyped && TypedForGoneRecord(kind, false))
        return;
    if (!HasRecord(view)) {
        Form.RefusedValue = -1;
        ShownRecordId = 0;
        for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
            Form.Values[i].clear();
        ShownValues = Form.Values;
        return;
    }
    const std::int32_t shown = view.fieldByName(owner.KeyField).asInteger();
    // The same record shown again (a poll that took another workstation's
    // change in read the views afresh between two keys): a value the user
    // has typed and not saved stays as typed, with what it was typed over,
    // so that its save still tells a value changed on both; the others
    // show the record as it stands. Another record's values are shown
    // whole, and a text refused before goes with them.
    const bool sameRecord = keepTyped && shown != 0 && shown == ShownRecordId;
    ShownRecordId = shown;
    if (kind == kTaskFields)
        host_.PullChartRecord(ShownRecordId);
    ShownName = data::TrimBlanks(view.fieldByName(owner.CaptionField).asString());
    Form.Caption = "Custom fields for " + ShownName;
    bool refusedKept = false;
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        if (sameRecord && Form.Values[i] != ShownValues[i]) {
            refusedKept = refusedKept || Form.RefusedValue == i;
            continue;
        }
        Form.Values[i] = view.fieldByName(slots_[i].Column).asString();
        ShownValues[i] = Form.Values[i];
    }
    for (std::size_t i = slots_.size(); i < ShownValues.size(); ++i)
        ShownValues[i] = Form.Values[i];
    if (!refusedKept)
        Form.RefusedValue = -1;
}

// True when a value was typed for the shown record and another workstation
// has deleted that record since: the status says so, and with mark the first
// such value is the refused one, which keeps the window open once.
bool CustomFields::TypedForGoneRecord(int kind, bool mark)
{
    if (ShownRecordId == 0 || ReadOnlyValues)
        return false;
    int typed = -1;
    for (int i = 0; i < static_cast<int>(slots_.size()) && typed < 0; ++i)
        if (data::TrimBlanks(Form.Values[i]) != data::TrimBlanks(ShownValues[i]))
            typed = i;
    if (typed < 0)
        return false;
    // Closed again over the value still marked: the user has read why and
    // lets it go.
    if (mark && Form.RefusedValue == typed) {
        Form.RefusedValue = -1;
        Form.Status.clear();
        return false;
    }
    OwnerTables owner = OwnerTablesOf(t_, kind);
    db::Table& target = owner.WriteView;
    if (!target.active())
        return false;
    target.refresh();
    if (target.locate(owner.KeyField, db::Value(static_cast<double>(ShownRecordId))))
        return false;
    std::string what = KindWord(kind);
    what[0] = static_cast<char>(what[0] - 'A' + 'a');
    Form.Status = "The " + what + " " + ShownName + " was deleted on another workstation meanwhile: the "
        + CustomFieldNameText(Form.Labels[typed]) + " value \"" + data::TrimBlanks(Form.Values[typed])
        + "\" is not saved";
    if (mark)
        Form.RefusedValue = typed;
    return true;
}

void CustomFields::OwnerRenamed(int kind, std::int32_t key)
{
    if (!IsOpen || SearchMode || OwnerKind != kind || ShownRecordId != key || !state_.TablesOpen)
        return;
    OwnerTables owner = OwnerTablesOf(t_, kind);
    db::Table& target = owner.WriteView;
    if (!target.active())
        return;
    target.refresh();
    if (target.locate(owner.KeyField, db::Value(static_cast<double>(key)))) {
        ShownName = data::TrimBlanks(target.fieldByName(owner.CaptionField).asString());
        Form.Caption = "Custom fields for " + ShownName;
    }
}

void CustomFields::SaveCustomFieldValues(int kind)
{
    if (ReadOnlyValues || SearchMode || !IsOpen || kind != OwnerKind || !state_.TablesOpen)
        return;
    OwnerTables owner = OwnerTablesOf(t_, kind);
    db::Table& view = owner.View;
    // A record deleted elsewhere has no place for what was typed: said, and
    // the values kept marked until Escape lets them go.
    if (TypedForGoneRecord(kind, true))
        return;
    if (!HasRecord(view))
        return;

    const std::int32_t key = view.fieldByName(owner.KeyField).asInteger();
    if (key != ShownRecordId)
        return;
    db::Table& target = owner.WriteView;
    if (!target.active())
        return;
    // Read as the record stands now: another workstation (or, for a task,
    // the pull of its change) may have written it since it was shown.
    target.refresh();
    if (!target.locate(owner.KeyField, db::Value(static_cast<double>(key))))
        return;

    // Each slot's column by the name it shows; a definition another
    // workstation removed meanwhile takes nothing. Only what the user
    // changed since the values were shown is written: a value changed
    // elsewhere meanwhile and not here is kept, and one changed on both to
    // different values is the user's to settle.
    const std::vector<CustomFieldDefinition> all = Rules.Definitions(kind);
    std::array<std::string, kCustomFieldSlots> columns, values;
    const auto clean = [](const std::string& v) {
        return CutToWidth(data::TrimBlanks(v), static_cast<std::size_t>(CustomFieldValueWidth()));
    };
    bool changed = false;
    Form.RefusedValue = -1;
    for (int i = 0; i < kCustomFieldSlots; ++i) {
        values[i] = clean(Form.Values[i]);
        const std::string name = CustomFieldNameText(Form.Labels[i]);
        if (name.empty() || values[i] == clean(ShownValues[i]))
            continue;
        // Refused before anything is written, in words naming the letters:
        // the write failed half-way, in edit mode, or a letter became "?".
        if (const std::string refusal = CharactersRefused(values[i], "The " + name + " value"); !refusal.empty()) {
            Form.Status = refusal;
            Form.RefusedValue = i;
            return;
        }
        for (const CustomFieldDefinition& d : all) {
            if (d.Name == name)
                columns[i] = d.Column;
        }
        if (columns[i].empty())
            continue;
        const std::string now = clean(target.fieldByName(columns[i]).asString());
        if (now == values[i]) {
            columns[i].clear();
            continue;
        }
        if (now != clean(ShownValues[i])) {
            const std::string text = "The custom field \"" + name + "\" of "
                + data::TrimBlanks(target.fieldByName(owner.CaptionField).asString())
                + " was saved on another workstation while you changed it here: \"" + now
                + "\" there, \"" + values[i] + "\" here.\n\nKeep your value or the other workstation's?";
            if (!ui_.Choose(text, "Tarnwick", "Keep mine", "Keep theirs")) {
                columns[i].clear();
                continue;
            }
            // The question was asked with the record free: read it again.
            target.refresh();
            if (!target.locate(owner.KeyField, db::Value(static_cast<double>(key))))
                return;
        }
        changed = true;
    }
    if (!changed)
        return;
    target.edit();
    try {
        for (int i = 0; i < kCustomFieldSlots; ++i) {
            if (!columns[i].empty())
                target.fieldByName(columns[i]).setAsString(values[i]);
        }
        if (kind == kTaskFields) {
            db::Field update = data::ScheduleItemField(target, &data::ScheduleItemRecord::UPDATE);
            state_.UpdateCounter = data::NextUpdateCount(static_cast<float>(update.asFloat()));
            update.setAsFloat(state_.UpdateCounter);
        }
        target.post();
    } catch (...) {
        target.cancel();
        throw;
    }
    target.refresh();
    view.refresh();
    // What is saved is what the window now shows.
    for (int i = 0; i < kCustomFieldSlots; ++i)
        if (!columns[i].empty())
            ShownValues[i] = Form.Values[i];
    if (kind == kTaskFields)
        host_.PushChartRecord(key);
}

void CustomFields::AddDefinitionClick()
{
    if (!SearchMode)
        SaveCustomFieldValues(OwnerKind);
    OldNames = Form.Labels;
    for (int i = 0; i < kCustomFieldSlots; ++i)
        OldColumns[i] = i < static_cast<int>(slots_.size()) ? slots_[i].Column : std::string();
    Form.Status.clear();
    Form.SaveEnabled = true;
    for (int i = 0; i < kCustomFieldSlots; ++i) {
        Form.Names[i] = Form.Labels[i];
        Form.LabelShown[i] = false;
        Form.NameShown[i] = true;
    }
    Form.AddDefinitionEnabled = false;
    Form.DeleteAllEnabled = false;
}

void CustomFields::SaveClick()
{
    // A name the tables cannot hold, or one given twice, is refused before
    // any is defined: the definitions are one write, and half of them made
    // would be no answer.
    Form.RefusedName = -1;
    for (int i = 0; i < kCustomFieldSlots; ++i) {
        if (const std::string refusal = CharactersRefused(data::TrimBlanks(Form.Names[i]), "The custom field name");
            !refusal.empty()) {
            Form.Status = refusal;
            Form.RefusedName = i;
            return;
        }
    }
    // Nor is a name another slot gives (names are compared in capitals): the
    // rules made nothing of it, and the typed name was gone without a word.
    for (int i = 0; i < kCustomFieldSlots; ++i) {
        const std::string name = CustomFieldNameText(Form.Names[i]);
        for (int j = 0; j < i && !name.empty(); ++j) {
            if (CustomFieldNameText(Form.Names[j]) == name) {
                Form.Status = "The custom field name \"" + data::TrimBlanks(Form.Names[i])
                    + "\" is given to another field already: each field needs a name of its own";
                Form.RefusedName = i;
                return;
            }
        }
    }
    // Nor is a change the definitions as they now stand would make nothing
    // of: another workstation renamed or removed the field, or took the name
    // or the last column, while this user typed. The typed names stay for a
    // second Save, which then starts from the definitions as they stand.
    int slot = -1;
    if (std::string refusal = NameChangeRefused(slot); !refusal.empty()) {
        Form.Status = std::move(refusal);
        Form.RefusedName = slot;
        return;
    }
    // Slots in order: a name cleared in an earlier slot frees its column for
    // a name added in a later one.
    for (int i = 0; i < kCustomFieldSlots; ++i)
        DefineCustomField(OwnerKind, OldNames[i], Form.Names[i]);
    // The reason an earlier Save gave no longer holds.
    Form.Status.clear();
    LoadCustomFieldNames(OwnerKind);
    LoadCustomFieldValues(OwnerKind);
    Form.SaveEnabled = false;
    Form.AddDefinitionEnabled = true;
    Form.DeleteAllEnabled = true;
}

// Why the first slot whose typed name would not be defined as the
// definitions now stand is refused, the slot in refused; empty when every
// slot's change would be made. The slots are walked in the order Save
// defines them, each change applied to a copy, so that a name freed by an
// earlier slot is free for a later one. A field renamed or removed
// elsewhere is not renamed again unasked: the slot is taken to stand for
// what its column now holds, so that Save again gives it the typed name.
std::string CustomFields::NameChangeRefused(int& refused)
{
    std::vector<CustomFieldDefinition> defined = Rules.Definitions(OwnerKind);
    const auto named = [&](const std::string& name) {
        return std::find_if(defined.begin(), defined.end(),
                            [&](const CustomFieldDefinition& d) { return CustomFieldNameText(d.Name) == name; });
    };
    for (int i = 0; i < kCustomFieldSlots; ++i) {
        refused = i;
        const std::string O = CustomFieldNameText(OldNames[i]);
        const std::string N = CustomFieldNameText(Form.Names[i]);
        if (O == N)
            continue;
        const std::string typed = data::TrimBlanks(Form.Names[i]);
        const auto old = O.empty() ? defined.end() : named(O);
        const auto taken = N.empty() ? defined.end() : named(N);
        if (!O.empty() && (old == defined.end() || !old->Active)) {
            // Given the same name elsewhere: what the user asked for stands.
            if (taken != defined.end() && taken->Active && taken->Column == OldColumns[i])
                continue;
            const auto now = std::find_if(defined.begin(), defined.end(), [&](const CustomFieldDefinition& d) {
                return d.Active && !OldColumns[i].empty() && d.Column == OldColumns[i];
            });
            if (now != defined.end()) {
                OldNames[i] = now->Name;
                return "The custom field \"" + O + "\" was renamed \"" + CustomFieldNameText(now->Name)
                    + "\" at another workstation meanwhile: Save again to name it \"" + typed
                    + "\", or press Escape to keep that name";
            }
            OldNames[i].clear();
            if (N.empty())
                continue;
            return "The custom field \"" + O + "\" was removed at another workstation meanwhile: Save again to add \""
                + typed + "\" as a new field, or press Escape";
        }
        if (!N.empty() && taken != defined.end() && (taken->Active || !O.empty())) {
            // Added under the same name elsewhere: what the user asked for stands.
            if (O.empty() && std::none_of(OldNames.begin(), OldNames.end(),
                                          [&](const std::string& n) { return CustomFieldNameText(n) == N; }))
                continue;
            if (taken->Active)
                return "The custom field name \"" + typed
                    + "\" is given to another field already: each field needs a name of its own";
            return "The custom field name \"" + typed
                + "\" belongs to a removed field: type it in an empty slot to bring that field back";
        }
        if (N.empty()) {
            old->Active = false;
        } else if (!O.empty()) {
            old->Name = N;
        } else if (taken != defined.end()) {
            taken->Active = true;
        } else if (const auto free = std::find_if(defined.begin(), defined.end(),
                                                  [](const CustomFieldDefinition& d) { return !d.Active; });
                   free != defined.end()) {
            free->Name = N;
            free->Active = true;
        } else if (static_cast<int>(defined.size()) < kMaxCustomFields) {
            defined.push_back({N, "CFV" + std::to_string(defined.size() + 1), true, 0});
        } else {
            return "All " + std::to_string(kMaxCustomFields) + " custom fields are defined already: \"" + typed
                + "\" is not saved";
        }
    }
    refused = -1;
    return {};
}

void CustomFields::DeleteAllClick()
{
    Rules.DeleteAllDefinitions(OwnerKind);
    LoadCustomFieldNames(OwnerKind);
    // The values just emptied are not to be written back by the closing.
    Form.Values = {};
    Close();
}

void CustomFields::FormDestroy()
{
    if (!IsOpen)
        return;
    if (!SearchMode) {
        SaveCustomFieldValues(OwnerKind);
        if (Form.RefusedValue >= 0)
            return;
    }
    IsOpen = false;
    query_.FilterInProgress = false;
    SearchRunning = false;
    Form.Visible = false;
}

void CustomFields::Close()
{
    FormDestroy();
}

bool CustomFields::SlotMatchesSearch(int slot, int kind)
{
    if (query_.FilterInProgress)
        return true;
    if (slot < 0 || slot >= static_cast<int>(slots_.size()) || kind != OwnerKind || Words.Words(slot).empty())
        return false;
    db::Table& view = OwnerTablesOf(t_, kind).WriteView;
    return Words.SlotMatches(slot, view.fieldByName(slots_[slot].Column).asString());
}

bool CustomFields::MatchesSearch(int kind)
{
    if (!SearchRunning)
        return true;
    for (int slot = 0; slot < kCustomFieldSlots; ++slot) {
        if (SlotMatchesSearch(slot, kind))
            return true;
    }
    return false;
}

void CustomFields::SearchClick()
{
    data::BusyScope hourglass(ui_);
    for (std::string& value : Form.Values)
        value = data::TrimBlanks(value);
    SearchRunning = false;
    Words.Clear();
    for (int slot = 0; slot < kCustomFieldSlots; ++slot) {
        // Hidden slots hold no definition; what they keep from an earlier
        // kind is not a search word.
        if (Form.LabelShown[slot])
            Words.ParseSearchWords(Form.Values[slot], slot);
    }
    if (!Words.HasWords()) {
        hourglass.Release();
        Form.Status = "No search performed";
        return;
    }
    SearchRunning = true;
    const int n = RunSearch(OwnerKind);
    hourglass.Release();
    if (n > 0)
        Close();
    else
        Form.Status = "No search matches";
}

int CustomFields::RunSearch(int kind)
{
    OwnerTables owner = OwnerTablesOf(t_, kind);
    db::Table& view = owner.WriteView;

    // The matches first, through the view's record filter; then one pass
    // over every record sets S2 on them and clears it on the others, writing
    // only the records whose mark changes.
    data::OrFilter filter;
    filter.FilterTextRestart = true;
    const std::string condition = std::string(owner.KeyField) + " = ";
    SearchRunning = true;
    ReopenUnfiltered(view, true);
    std::vector<std::int32_t> keys;
    for (view.first(); !view.eof(); view.next())
        keys.push_back(view.fieldByName(owner.KeyField).asInteger());
    const int count = static_cast<int>(keys.size());
    for (std::int32_t key : keys)
        filter.AddOrFilter(condition + std::to_string(key));

    std::vector<std::int32_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    {
        data::BusyScope filtering(query_.FilterInProgress);
        ReopenUnfiltered(view, false);
        for (view.first(); !view.eof(); view.next()) {
            const bool match =
                std::binary_search(sorted.begin(), sorted.end(), view.fieldByName(owner.KeyField).asInteger());
            if (view.fieldByName("S2").asBoolean() == match)
                continue;
            view.edit();
            view.fieldByName("S2").setAsBoolean(match);
            view.post();
        }
    }

    if (count > 0) {
        query_.Search.CustomerSearchActive = kind == kCustomerFields;
        query_.Search.ResourceSearchActive = kind == kResourceFields;
        query_.Search.TaskSearchActive = kind == kTaskFields;
        if (kind == kCustomerFields) {
            query_.Search.CustomerSearchFilter = filter.FilterText;
            host_.RestrictToCustomer();
        } else if (kind == kResourceFields) {
            query_.Search.ResourceSearchFilter = filter.FilterText;
            host_.RestrictTasksToCrew();
        } else {
            query_.Search.TaskSearchFilter = filter.FilterText;
            host_.UpdateSelectControls();
            host_.ApplyQueryFilters();
        }
    } else if (kind == kCustomerFields) {
        query_.Search.CustomerSearchActive = false;
    } else if (kind == kResourceFields) {
        query_.Search.ResourceSearchActive = false;
    } else {
        query_.Search.TaskSearchActive = false;
    }

    const char* what = kind == kCustomerFields ? " customers selected"
        : kind == kResourceFields              ? " resources selected"
                                               : " tasks selected";
    Form.Status = std::to_string(count) + what;
    ui_.RepaintStatus();
    SearchRunning = false;
    return count;
}

}  // namespace tw::customers
