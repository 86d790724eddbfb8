/*
 * Builds the customer page into the given layout and serves as both of its hosts: CustomFieldsHost
 * for the custom-fields window and CustomerPageHost for the page. Calls from the page go out to
 * the session's settings and sync and to the query filters. Calls from outside, through
 * CustomerDialogs, go to the page. The feature owns page_ and deletes it itself, and the
 * custom-field requests from the query page arrive through the callback set up in the constructor.
 */
#include "customers/unit/customerfeature.h"

#include <QLayout>

#include "session/appservices.h"
#include "customers/customerpage.h"
#include "session/units/queryunit.h"
#include "controls/buttons/fcbitbtn.h"
#include "query/querypagelogic.h"

namespace tw::app {

CustomerFeature::CustomerFeature(const FeatureContext& context, QueryFilters& query, QueryRequests& requests,
                                 QWidget* area, QLayout* areaLayout)
    : context_(context),
      query_(query)
{
    AppSession& s = context_.Session;
    // Binding the private bases to references lets the page receive this object as each host
    // without the hosts being public.
    customers::CustomFieldsHost& fieldsHost = *this;
    CustomerPageHost& host = *this;
    page_ = new TCustomerPage(s.Data(), s.State, context_.UI, host, fieldsHost, s.Query,
                              context_.Layout.CustomFieldsLeft, context_.Layout.CustomFieldsTop, area);
    areaLayout->addWidget(page_);
    // Each kind of request opens the matching custom-fields window on the page.
    requests.OnCustomFields([this](QueryRequests::Fields fields) {
        switch (fields) {
        case QueryRequests::Fields::Search: OpenCustomFieldSearch(); break;
        case QueryRequests::Fields::Tasks: OpenTaskFields(); break;
        case QueryRequests::Fields::Resources: OpenResourceFields(); break;
        }
    });
}

void CustomerFeature::OpenHelpPage(const QString& page)
{
    // Help pages are looked up under the program folder held in the session state.
    ShowHelpPage(&context_.Window, QString::fromStdString(context_.Session.State.ProgramFolder), page);
}

void CustomerFeature::RestrictCustomerChanged(bool restrict)
{
    // Only the setting is changed here; the page applies the restriction itself.
    context_.Session.Settings.RestrictCustomer = restrict;
}

// The page works on the session's tables; it goes before them.
CustomerFeature::~CustomerFeature()
{
    delete page_;
}

void CustomerFeature::OpenCustomFieldSearch()
{
    // A search opens with kind 0, while the task and resource windows pass false along with their
    // kind constant.
    page_->OpenCustomFields(true, 0, context_.Session.State.HelpLevel);
}

// A task's custom values are read from and written to the shared schedule
// one record at a time.
void CustomerFeature::PullChartRecord(std::int32_t key)
{
    context_.Session.Sync().PullChartRecord(key, true);
}

void CustomerFeature::PushChartRecord(std::int32_t key)
{
    context_.Session.Sync().PushChartRecord(key);
}

// The query hooks below forward unchanged to the QueryFilters given at construction.
void CustomerFeature::RestrictToCustomer()
{
    query_.RestrictToCustomer();
}

void CustomerFeature::RestrictTasksToCrew()
{
    query_.RestrictTasksToCrew();
}

void CustomerFeature::UpdateSelectControls()
{
    query_.UpdateSelectControls();
}

void CustomerFeature::ApplyQueryFilters()
{
    query_.ApplyQueryFilters();
}

void CustomerFeature::SetCustomersLabel(const std::string& text)
{
    query_.SetCustomersLabel(text);
}

void CustomerFeature::CloseDialogs()
{
    page_->CloseDialogs();
}

void CustomerFeature::RestrictCustomerClick()
{
    // The page receives the restriction as it is currently stored in the settings.
    page_->RestrictCustomerClick(context_.Session.Settings.RestrictCustomer);
}

void CustomerFeature::OpenTaskFields()
{
    page_->OpenCustomFields(false, customers::kTaskFields, context_.Session.State.HelpLevel);
}

void CustomerFeature::OpenResourceFields()
{
    page_->OpenCustomFields(false, customers::kResourceFields, context_.Session.State.HelpLevel);
}

bool CustomerFeature::DefineCustomField(int kind, const std::string& name)
{
    // The definition goes through the page's custom-fields logic, with an empty second text.
    return page_->CustomFieldsLogic().DefineCustomField(kind, "", name);
}

void CustomerFeature::LoadCustomFieldNames(int kind)
{
    page_->CustomFieldsLogic().LoadCustomFieldNames(kind);
}

void CustomerFeature::OnSendEmail(std::function<void()> action)
{
    // The button is found by object name. If it is missing, the action is dropped without notice.
    // Using page_ as the context ends the connection when the page is deleted.
    if (auto* button = page_->findChild<controls::TFcBitBtn*>(QStringLiteral("SendEmailToClient")))
        QObject::connect(button, &controls::TFcControl::clicked, page_, std::move(action));
}

}  // namespace tw::app
