#include "handoff/webdriver.h"

#include "handoff/webdriver_connection.h"

namespace tarvo::handoff {

namespace {

const char* const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

// A quoted CSS attribute value.
std::string css_string(const QString& text)
{
    std::string out = "\"";
    for (const char c : text.toStdString()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// An XPath string literal for any text, also one holding both kinds of quotes.
std::string xpath_literal(const QString& text)
{
    const std::string s = text.toStdString();
    if (s.find('"') == std::string::npos)
        return "\"" + s + "\"";
    if (s.find('\'') == std::string::npos)
        return "'" + s + "'";
    std::string out = "concat(";
    std::string part;
    for (const char c : s) {
        if (c == '"') {
            out += "\"" + part + "\", '\"', ";
            part.clear();
        } else {
            part += c;
        }
    }
    return out + "\"" + part + "\")";
}

nlohmann::json locator(By by, const QString& value)
{
    switch (by) {
    case By::id:
        return { { "using", "css selector" }, { "value", "[id=" + css_string(value) + "]" } };
    case By::name:
        return { { "using", "css selector" }, { "value", "[name=" + css_string(value) + "]" } };
    case By::css:
        return { { "using", "css selector" }, { "value", value.toStdString() } };
    case By::xpath:
        return { { "using", "xpath" }, { "value", value.toStdString() } };
    case By::tag:
        return { { "using", "tag name" }, { "value", value.toStdString() } };
    }
    return {};
}

QString describe(By by, const QString& value)
{
    switch (by) {
    case By::id:
        return QStringLiteral("id „") + value + QStringLiteral("“");
    case By::name:
        return QStringLiteral("Name „") + value + QStringLiteral("“");
    case By::tag:
        return QStringLiteral("Tag „") + value + QStringLiteral("“");
    default:
        return QStringLiteral("„") + value + QStringLiteral("“");
    }
}

Element element_of(const nlohmann::json& value)
{
    return Element { QString::fromStdString(value.at(ELEMENT_KEY).get<std::string>()) };
}

std::string path_of(const Element& element)
{
    return "/element/" + element.reference.toStdString();
}

QString text_of(const nlohmann::json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

} // namespace

WebDriver::WebDriver(const QString& browser, const QStringList& arguments, const QString& data_folder)
    : m_browser(browser_kind(browser).name)
    , m_connection(std::make_unique<Connection>(browser_kind(browser), arguments, data_folder))
{
}

WebDriver::~WebDriver() = default;

QString WebDriver::profile_folder() const
{
    return m_connection->profile_folder();
}

void WebDriver::set_page_load_timeout(int seconds)
{
    m_connection->command("POST", "/timeouts", { { "pageLoad", seconds * 1000 } });
}

void WebDriver::open(const QString& address)
{
    m_connection->command("POST", "/url", { { "url", address.toStdString() } });
}

QString WebDriver::current_url()
{
    return text_of(m_connection->command("GET", "/url"));
}

Element WebDriver::find(By by, const QString& value)
{
    try {
        return element_of(m_connection->command("POST", "/element", locator(by, value)));
    } catch (const DriverError& e) {
        if (e.code() != QStringLiteral("no such element"))
            throw;
        throw OperationError(
            m_browser + QStringLiteral(": Auf der Seite fehlt das Element ") + describe(by, value) + QLatin1Char('.'));
    }
}

std::vector<Element> WebDriver::find_all(By by, const QString& value)
{
    std::vector<Element> elements;
    for (const nlohmann::json& item : m_connection->command("POST", "/elements", locator(by, value)))
        elements.push_back(element_of(item));
    return elements;
}

Element WebDriver::find_in(const Element& parent, By by, const QString& value)
{
    try {
        return element_of(m_connection->command("POST", path_of(parent) + "/element", locator(by, value)));
    } catch (const DriverError& e) {
        if (e.code() != QStringLiteral("no such element"))
            throw;
        throw OperationError(
            m_browser + QStringLiteral(": Auf der Seite fehlt das Element ") + describe(by, value) + QLatin1Char('.'));
    }
}

std::vector<Element> WebDriver::find_all_in(const Element& parent, By by, const QString& value)
{
    std::vector<Element> elements;
    for (const nlohmann::json& item : m_connection->command("POST", path_of(parent) + "/elements", locator(by, value)))
        elements.push_back(element_of(item));
    return elements;
}

void WebDriver::clear(const Element& element)
{
    m_connection->command("POST", path_of(element) + "/clear", nlohmann::json::object());
}

void WebDriver::type(const Element& element, const QString& text)
{
    m_connection->command("POST", path_of(element) + "/value", { { "text", text.toStdString() } });
}

void WebDriver::click(const Element& element)
{
    m_connection->command("POST", path_of(element) + "/click", nlohmann::json::object());
}

QString WebDriver::value(const Element& element)
{
    return text_of(m_connection->command("GET", path_of(element) + "/property/value"));
}

QString WebDriver::attribute(const Element& element, const QString& name)
{
    return text_of(m_connection->command("GET", path_of(element) + "/attribute/" + name.toStdString()));
}

QString WebDriver::property(const Element& element, const QString& name)
{
    return text_of(m_connection->command("GET", path_of(element) + "/property/" + name.toStdString()));
}

QString WebDriver::text(const Element& element)
{
    return text_of(m_connection->command("GET", path_of(element) + "/text"));
}

bool WebDriver::displayed(const Element& element)
{
    const nlohmann::json value = m_connection->command("GET", path_of(element) + "/displayed");
    return value.is_boolean() && value.get<bool>();
}

void WebDriver::select_by_text(const Element& select, const QString& text)
{
    const std::vector<Element> options = find_all_in(select, By::xpath,
        QStringLiteral(".//option[normalize-space(.) = ") + QString::fromStdString(xpath_literal(text.simplified()))
            + QLatin1Char(']'));
    if (options.empty())
        throw OperationError(
            m_browser + QStringLiteral(": In der Auswahlliste fehlt die Option „") + text + QStringLiteral("“."));
    click(options.front());
}

void WebDriver::select_by_value(const Element& select, const QString& value)
{
    const std::vector<Element> options = find_all_in(select, By::css,
        QStringLiteral("option[value=") + QString::fromStdString(css_string(value)) + QLatin1Char(']'));
    if (options.empty())
        throw OperationError(m_browser + QStringLiteral(": In der Auswahlliste fehlt die Option mit dem Wert „") + value
            + QStringLiteral("“."));
    click(options.front());
}

QStringList WebDriver::window_handles()
{
    QStringList handles;
    for (const nlohmann::json& handle : m_connection->command("GET", "/window/handles"))
        handles.append(text_of(handle));
    return handles;
}

void WebDriver::close_window()
{
    m_connection->command("DELETE", "/window");
}

void WebDriver::quit()
{
    m_connection->quit();
}

} // namespace tarvo::handoff
