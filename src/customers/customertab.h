#pragma once
// The Customer details tab without its window: the current customer of
// CustomersTable with its two addresses, the navigator's moves, insert and
// delete, the name lookup, the active and inactive marks, the restriction to
// active customers and what the photo panel shows.
//
// The keyboard keys of the tab (Page Up/Down, arrows, Insert) act only while
// the tab is showing: elsewhere they belong to the control that has the focus.

#include <cstdint>
#include <string>
#include <vector>

#include "customers/customerphotos.h"
#include "data/services/estimatedata.h"
#include "data/services/mainstate.h"
#include "data/services/userinterface.h"

namespace tw::customers {

// The fields the tab's edits show, in tab order: main address, alternate
// address. Each pair of an edit and its field.
struct CustomerEditField {
    const char* Edit;   // the control's name
    const char* Field;  // the customers.dbf field
    bool UpperCase;
};
const std::vector<CustomerEditField>& CustomerEditFields();

enum class NavigatorAction { First, Prior, Next, Last, Insert, Delete };
enum class TabKey { PageUp, PageDown, ArrowUp, ArrowDown, Insert, Other };

// What the tab shows as its customers change: the page implements it over
// its controls, tests over plain values.
class CustomerTabView {
public:
    virtual ~CustomerTabView() = default;

    // The current record again, and the photo panel from CurrentPhoto.
    virtual void ShowCustomer() = 0;
    virtual void ShowCustomerPhoto() = 0;
    virtual void SetWindowCaption(const std::string& text) = 0;
    // The labels over the customer, job and task lists.
    virtual void SetCustomersLabel(const std::string& text) = 0;
    virtual void SetJobsLabel(const std::string& text) = 0;
    virtual void SetTasksLabel(const std::string& text) = 0;
    // The customer restriction applied to the other views.
    virtual void ApplyCustomerQuery() = 0;
};

// The data module's cursors in the tab's roles.
struct CustomerTabTables {
    db::Table& CustomersTable;   // the current customer
    db::Table& CustomersTable2;  // marks of every customer
    db::Table& CustomersTable3;  // new keys are checked against it
    db::Table& PhotosTable;
    db::Table& JobsTable;     // the current customer's jobs
    db::Table& JobsTable2;    // every job (deleted with their customer)
    db::Table& ChartsTable2;  // the working schedule (a customer named there stays)
    data::ViewScrolling& Scrolling;
};

// What the photo panel shows.
struct PhotoPanelContent {
    std::string Caption;              // the contact in use
    std::vector<std::uint8_t> Bytes;  // empty: no picture
    int Scale = 0;
};

class CustomerTab {
public:
    CustomerTab(const CustomerTabTables& tables, CustomerTabView& view, data::MainScreenState& state,
                data::UserInterface& ui);

    CustomerPhotos Photos;

    bool HasCustomer();
    std::int32_t CurrentCustomerId();
    std::string FieldText(const char* field);
    // Writes one field of the current customer (unless this copy is read-only).
    // loadedCid is the customer the text was loaded for: when the cursor has
    // moved on since, nothing is written and the result is false, so that a
    // form never posts one customer's values into another.
    bool WriteField(std::int32_t loadedCid, const char* field, const std::string& text);
    // The current customer's NAME is behind its LAST and FIRST (a name just
    // typed): what names the customer elsewhere, its jobs, tasks and every
    // caption, follows once the query runs again.
    bool NameBehind();

    // The navigator: the data module's handlers run around each move.
    void NavigatorClick(NavigatorAction action);
    // Appends "New Customer"; nothing in a read-only copy.
    bool InsertCustomer();
    // The names a new customer is proposed with ("Customer", "New") are the
    // program's, not the user's: once the user has given that customer a
    // name of their own in one of the two fields, the other, still as
    // proposed, is not stored with it (an organisation became "..., New"
    // when the user tabbed past the first name, a person given only a first
    // name "Customer, ...").
    struct ProposedNames {
        bool DropLast = false;
        bool DropFirst = false;
        // With DropLast: the customer's name, by the first name alone (a
        // customer without a last name keeps its name at a move).
        std::string Name;
    };
    ProposedNames ProposedNamesToDrop(std::int32_t cid, const std::string& last,
                                      const std::string& first) const;
    // What the status says when "Last, First" is longer than the customer's
    // NAME holds (two full names of 40 make 82): NAME keeps its first 80
    // characters. Empty when the name fits.
    static std::string NameCutText(const std::string& last, const std::string& first);
    // Refused while a task or job row of the working schedule names the
    // customer; otherwise the customer goes with all its jobs.
    bool DeleteCustomer();
    // The customer InsertCustomer made, left by Escape while it holds
    // nothing of the user's (the proposed names, no other text): it is not
    // kept, and "Customer, New" is stored nowhere. True when it went.
    bool DropUnnamedNewCustomer();
    // True when the key was the tab's.
    bool HandleKey(TabKey key, bool customerTabShowing);

    void ReverseClick();
    void CopyClick();
    void UseAltClick(bool checked);
    bool LocateCustNameClick(const std::string& text);
    void MarkAllActiveClick() { MarkAll(false); }
    void MarkAllInactiveClick() { MarkAll(true); }
    // restrict: only active customers.
    void RestrictCustomerClick(bool restrict);
    bool RestrictCustomer = false;

    PhotoPanelContent CurrentPhoto();
    // The photo the double click opens: the contact in use and its scale
    // (1:8 while the customer has no photo).
    struct PhotoChoice {
        std::int32_t Cid = 0;
        bool Photo2 = false;
        int Scale = 3;
    };
    PhotoChoice PhotoDoubleClick();

private:
    void MarkAll(bool inactive);
    void FillNewCustomer(db::Table& t, std::int32_t cid);
    // The folder of the working copy, where the note of a new customer lies.
    std::string WorkingFolder() const;
    void AfterInsert();
    void Move(NavigatorAction action);

    std::int32_t proposedCid_ = 0;  // the customer InsertCustomer made last
    CustomerTabTables t_;
    CustomerTabView& view_;
    data::MainScreenState& state_;
    data::UserInterface& ui_;
};

}  // namespace tw::customers
