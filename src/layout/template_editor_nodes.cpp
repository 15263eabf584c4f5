#include "layout/template_editor.h"

#include "core/errors.h"
#include "layout/editor_panel.h"
#include "layout/paragraph_dialog.h"
#include "layout/template_model.h"
#include "ui/dialogs.h"

#include <QCloseEvent>
#include <QComboBox>

namespace tarvo::layout {

using namespace Qt::StringLiterals;

void TemplateEditor::add_node(const QString& kind)
{
    if (!apply_properties())
        return;
    m_state.add_node(kind);
    sync();
}

void TemplateEditor::add_paragraph()
{
    const QString report = m_state.data().report;
    const QStringList list = paragraphs(report);
    if (list.isEmpty()) {
        m_dialogs.information(this, u"Kein Bericht"_s,
            u"Bitte zuerst im Hauptfenster einen redaktionellen Bericht erstellen oder eintragen. Absätze durch "
            u"Leerzeilen trennen."_s);
        return;
    }
    auto* dialog = new ParagraphDialog(report, list, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { add_report_node(dialog->chosen()); });
    dialog->show();
}

void TemplateEditor::add_report_node(std::optional<int> index)
{
    if (!apply_properties())
        return;
    m_state.add_report_node(index);
    sync();
}

void TemplateEditor::remove_node()
{
    if (!m_state.remove_node()) {
        set_status(u"Vorlagenelemente können über „Element anzeigen“ ausgeblendet werden."_s);
        return;
    }
    sync();
}

void TemplateEditor::reorder(int delta)
{
    if (m_state.reorder(delta))
        sync();
}

void TemplateEditor::reset()
{
    if (!m_dialogs.ask_yes_no(this, u"Standard wiederherstellen"_s,
            u"Alle Layoutänderungen dieser Vorlage zurücksetzen? Rückgängig bleibt möglich."_s))
        return;
    cancel_properties(); // a value being typed is dropped with the rest
    try {
        m_state.reset();
    } catch (const std::exception& e) {
        set_status(u"Vorlage prüfen: "_s + user_message(e));
        return;
    }
    sync();
}

void TemplateEditor::change_page(int index)
{
    if (m_loading || index == m_state.page_index())
        return;
    if (!discard_or_save()) {
        m_loading = true;
        m_pages->setCurrentIndex(m_state.page_index());
        m_loading = false;
        return;
    }
    cancel_properties();
    try {
        m_state.change_page(index);
    } catch (const std::exception& e) {
        set_status(u"Vorlage prüfen: "_s + user_message(e));
        index = m_state.page_index();
    }
    if (m_pages->currentIndex() != index) {
        m_loading = true;
        m_pages->setCurrentIndex(index);
        m_loading = false;
    }
    refresh_choices();
    sync();
}

void TemplateEditor::choose_template(int index)
{
    if (m_loading)
        return;
    const QList<TemplateChoice> list = m_state.choices();
    if (index < 0 || index >= list.size())
        return;
    const std::optional<QString> id = list[index].id;
    if (!discard_or_save()) {
        refresh_choices();
        return;
    }
    cancel_properties();
    try {
        m_state.choose_template(id);
    } catch (const std::exception& e) {
        set_status(u"Vorlage prüfen: "_s + user_message(e));
        refresh_choices();
        return;
    }
    if (m_choices->currentIndex() != index) {
        m_loading = true;
        m_choices->setCurrentIndex(index);
        m_loading = false;
    }
    sync();
}

bool TemplateEditor::save(bool copy)
{
    if (!apply_properties())
        return false;
    try {
        const PendingSave pending = m_state.prepare_save(copy, m_panel->theme());
        if (m_on_save)
            m_on_save(pending.updated);
        m_state.commit_save(pending);
    } catch (const std::exception& e) {
        m_dialogs.error(this, u"Vorlage nicht gespeichert"_s, user_message(e));
        return false;
    }
    refresh_choices();
    set_status(SAVED_STATUS);
    return true;
}

bool TemplateEditor::discard_or_save()
{
    if (!apply_properties())
        return false;
    if (!m_state.changed())
        return true;
    switch (
        m_dialogs.ask_yes_no_cancel(this, u"Ungespeicherte Vorlage"_s, u"Änderungen vor dem Verlassen speichern?"_s)) {
    case ui::Answer::Yes:
        return save(false);
    case ui::Answer::No:
        return true;
    case ui::Answer::Cancel:
        break;
    }
    return false;
}

void TemplateEditor::closeEvent(QCloseEvent* event)
{
    if (!discard_or_save()) {
        event->ignore();
        return;
    }
    cancel_properties();
    m_render_timer.stop();
    event->accept();
}

void run_self_test(TemplateEditor& editor)
{
    const auto require = [](bool holds, const QString& what) {
        if (!holds)
            throw OperationError(u"Selbsttest: Vorlageneditor: "_s + what);
    };
    EditorState& state = editor.state();
    require(state.count() == int(state.data().rows.size()), u"falsche Zahl der Duelle."_s);
    require(state.block_selected(), u"die Duellblöcke sind nicht gewählt."_s);
    const Json x = state.tmpl()["block"]["x"];
    require(x.is_number(), u"die Duellblöcke haben keine Position."_s);
    editor.set_property_text(u"x"_s, number_text(Json(x.get<double>() + 1)));
    require(editor.apply_properties(), u"die Verschiebung um 1 px wird nicht übernommen: "_s + editor.status());
    require(state.tmpl()["block"]["x"].get<double>() == x.get<double>() + 1, u"der Block steht nicht 1 px weiter."_s);
    editor.undo();
    require(state.tmpl()["block"]["x"] == x, u"Rückgängig stellt die Position nicht wieder her."_s);
    require(editor.save(), u"die Vorlage wird nicht gespeichert."_s);
    require(editor.close(), u"der Editor schließt nicht."_s);
}

} // namespace tarvo::layout
