#include "main/app.h"

#include "main/match_form.h"
#include "reports/validate.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "ui/accessibility.h"

namespace tarvo::app {

reports::MatchRecord App::collect() const
{
    if (!m_current)
        return {};
    return m_form->collect(*m_current);
}

bool App::check(bool show)
{
    if (!m_current)
        return false;
    const QStringList messages = reports::validate(collect());
    const QString joined = messages.join(QLatin1Char('\n'));
    if (messages.isEmpty()) {
        m_social_button->setEnabled(true);
        ui::set_status(
            m_status, QStringLiteral("Plausibilitätsprüfung bestanden. Bitte Namen, Liga und Datum kontrollieren."));
        return true;
    }
    ui::set_status(m_status, joined);
    if (show)
        m_dialogs.warning(this, QStringLiteral("Bitte korrigieren"), joined);
    return false;
}

reports::MatchRecord App::submission() const
{
    reports::MatchRecord copy = collect();
    copy.image_report = copy.report;
    if (!m_form || !m_form->send_report()->isChecked())
        copy.report.clear();
    return copy;
}

} // namespace tarvo::app
