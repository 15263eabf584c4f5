#pragma once

#include "layout/editor_state.h"

#include <QAbstractSpinBox>
#include <QMap>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarvo::layout {

// A spin box whose arrows stay within a range while typed text is taken as it is (decimal comma
// included); the template check decides about typed values.
class FreeSpinBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    FreeSpinBox(double lo, double hi, QWidget* parent = nullptr);
    QString value_text() const;
    void set_value_text(const QString& text);
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

Q_SIGNALS:
    void edited();

protected:
    StepEnabled stepEnabled() const override;

private:
    double m_lo;
    double m_hi;
};

// The right column of the template editor: the "Element" tab (property panel) and the "Farben" tab.
// It only shows and reads values; the editor decides what they do.
class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPanel(QWidget* parent = nullptr);

    void show_fields(const PropertyFields& fields, const QString& heading, bool block, int columns);
    PropertyFields fields() const;
    void show_theme(const QMap<QString, QString>& values);
    QMap<QString, QString> theme() const;
    void set_field_text(const QString& key, const QString& text);
    void set_theme_text(const QString& key, const QString& text);
    void show_columns(int columns);

    QWidget* control(const QString& key) const { return m_controls.value(key); }
    QWidget* theme_control(const QString& key) const { return m_theme.value(key); }
    QLabel* heading() const { return m_heading; }
    QWidget* grid_group() const { return m_grid_group; }
    QComboBox* grid_list() const { return m_columns; }
    QTabWidget* tabs() const { return m_tabs; }

Q_SIGNALS:
    void property_edited();
    void columns_chosen(int columns);
    void pick_color();
    void theme_edited(const QString& key);
    void pick_theme(const QString& key);
    void reset_theme();

private:
    QWidget* build_element_tab();
    QWidget* build_color_tab();

    QTabWidget* m_tabs = nullptr;
    QLabel* m_heading = nullptr;
    QWidget* m_grid_group = nullptr;
    QComboBox* m_columns = nullptr;
    QMap<QString, QWidget*> m_controls;
    QMap<QString, QWidget*> m_theme;
};

} // namespace tarvo::layout
