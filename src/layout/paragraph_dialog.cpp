#include "layout/paragraph_dialog.h"

#include "ui/keyboard.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::layout {

using namespace Qt::StringLiterals;

ParagraphDialog::ParagraphDialog(QString report, QStringList paragraphs, QWidget* parent)
    : QDialog(parent)
    , m_report(std::move(report))
    , m_paragraphs(std::move(paragraphs))
{
    setObjectName(u"paragraph_dialog"_s);
    setWindowTitle(u"Berichtsabsatz einfügen"_s);
    resize(640, 390);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    auto* note = new QLabel(u"Dynamische Textquelle wählen – Position und Schrift danach im Editor anpassen."_s, this);
    note->setWordWrap(true);
    note->setMaximumWidth(600);
    v->addWidget(note);

    m_list = new QComboBox(this);
    m_list->setObjectName(u"paragraph_list"_s);
    m_list->addItem(u"Gesamter Bericht"_s);
    for (int i = 0; i < m_paragraphs.size(); ++i)
        m_list->addItem(u"Absatz %1: "_s.arg(i + 1) + m_paragraphs[i].left(65) + u"…"_s);
    m_list->setMinimumContentsLength(75);
    m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_list->setAccessibleName(u"Textquelle"_s);
    v->addWidget(m_list);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"paragraph_text"_s);
    m_text->setReadOnly(true);
    m_text->setAccessibleName(u"Gewählter Text"_s);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setMinimumHeight(m_text->fontMetrics().lineSpacing() * 9 + 12);
    v->addWidget(m_text, 1);

    auto* insert = new QPushButton(u"Als Textfeld einfügen"_s, this);
    insert->setObjectName(u"insert_paragraph"_s);
    insert->setAutoDefault(false);
    insert->setDefault(true);
    connect(insert, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(insert, 0, Qt::AlignLeft);

    connect(m_list, &QComboBox::currentIndexChanged, this, &ParagraphDialog::show_choice);
    m_list->setCurrentIndex(m_paragraphs.isEmpty() ? 0 : 1);
    show_choice();
    ui::make_keyboard_ready(this);
}

std::optional<int> ParagraphDialog::chosen() const
{
    const int entry = m_list->currentIndex();
    if (entry <= 0)
        return std::nullopt;
    return entry - 1;
}

void ParagraphDialog::choose(int entry)
{
    m_list->setCurrentIndex(entry);
}

QString ParagraphDialog::shown_text() const
{
    return m_text->toPlainText();
}

void ParagraphDialog::show_choice()
{
    const std::optional<int> index = chosen();
    m_text->setPlainText(index ? m_paragraphs.value(*index) : m_report);
}

} // namespace tarvo::layout
