#include "site_pages.h"

#include "core/build_config.h"
#include "reports/match_record.h"

#include <string>

namespace tarvo::test::pages {

namespace {

std::string text_field(const std::string& key, const std::string& label, int maxlength)
{
    std::string html = "<div class=\"form-item webform-component-textfield\"><label for=\"edit-submitted-" + key + "\">"
        + escape(label) + "</label><input type=\"text\" id=\"edit-submitted-" + key + "\" name=\"submitted[" + key
        + "]\" value=\"\" size=\"60\"";
    if (maxlength > 0)
        html += " maxlength=\"" + std::to_string(maxlength) + "\"";
    return html + " class=\"form-text\"></div>\n";
}

std::string select_field(const std::string& id, const std::string& name, const std::string& label,
    const std::vector<std::pair<std::string, std::string>>& options)
{
    std::string html = "<div class=\"form-item webform-component-select\"><label for=\"" + id + "\">" + escape(label)
        + "</label><select id=\"" + id + "\" name=\"" + name + "\" class=\"form-select\">"
        + "<option value=\"\">- Bitte wählen -</option>";
    for (const auto& [value, text] : options)
        html += "<option value=\"" + escape(value) + "\">" + escape(text) + "</option>";
    return html + "</select></div>\n";
}

std::vector<std::pair<std::string, std::string>> numbers(int from, int to)
{
    std::vector<std::pair<std::string, std::string>> list;
    for (int i = from; i <= to; ++i)
        list.emplace_back(std::to_string(i), std::to_string(i));
    return list;
}

// Mimics the content system's AJAX upload: posts the chosen file, then shows its link, the file id
// and a remove button, or an error box.
const char* const UPLOAD_SCRIPT = R"JS(
<script>
(function () {
  var wrapper = document.getElementById('edit-submitted-infografik-ajax-wrapper');
  function chooser() {
    wrapper.innerHTML = '<div class="form-managed-file">'
      + '<input type="file" id="edit-submitted-infografik-upload" name="files[submitted_infografik]" class="form-file">'
      + '<input type="submit" id="edit-submitted-infografik-upload-button" value="Hochladen" class="form-submit">'
      + '<input type="hidden" name="submitted[infografik][fid]" value="0"></div>';
    document.getElementById('edit-submitted-infografik-upload-button').addEventListener('click', upload);
  }
  function uploaded(answer) {
    wrapper.innerHTML = '<div class="form-managed-file"><span class="file"><a></a></span> '
      + '<input type="submit" id="edit-submitted-infografik-remove-button" value="Entfernen" class="form-submit">'
      + '<input type="hidden" name="submitted[infografik][fid]"></div>';
    var link = wrapper.querySelector('.file a');
    link.href = answer.url;
    link.textContent = answer.name;
    wrapper.querySelector('input[type=hidden]').value = answer.fid;
    document.getElementById('edit-submitted-infografik-remove-button').addEventListener('click', function (e) {
      e.preventDefault();
      chooser();
    });
  }
  function failed(text) {
    var box = document.createElement('div');
    box.className = 'messages error';
    box.textContent = text;
    wrapper.insertBefore(box, wrapper.firstChild);
  }
  function upload(e) {
    e.preventDefault();
    var input = document.getElementById('edit-submitted-infografik-upload');
    if (!input.files.length) { failed('Bitte zuerst eine Datei auswählen.'); return; }
    var data = new FormData();
    data.append('files[submitted_infografik]', input.files[0]);
    fetch('/?q=file/ajax/infografik', { method: 'POST', body: data })
      .then(function (r) { return r.json(); })
      .then(function (answer) { if (answer.error) failed(answer.error); else uploaded(answer); })
      .catch(function () { failed('Die Datei konnte nicht hochgeladen werden.'); });
  }
  chooser();
})();
</script>
)JS";

} // namespace

std::string escape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string page(const std::string& title, const std::string& content, bool logged_in)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>" + escape(title)
        + "</title></head>\n<body class=\"html not-front " + (logged_in ? "logged-in" : "not-logged-in")
        + " page-node\">\n<div id=\"header\"><a href=\"/\">Kegelverband TARVO</a> ";
    if (logged_in)
        html += "<a href=\"/?q=user\">Mein Konto</a> <a href=\"/?q=user/logout\">Abmelden</a>";
    else
        html += "<a href=\"/?q=user/login\">Anmelden</a>";
    return html + "</div>\n<div id=\"content\"><h1>" + escape(title) + "</h1>\n" + content + "</div>\n</body></html>\n";
}

std::string webform(const std::string& node, const SiteOptions& options, const std::vector<std::string>& errors)
{
    const reports::FormEntry* form = nullptr;
    for (const reports::FormEntry& entry : reports::FORMS)
        if (entry.node.toStdString() == node)
            form = &entry;
    if (!form)
        return {};

    std::string html;
    for (const std::string& error : errors)
        html += "<div class=\"messages error\">" + escape(error) + "</div>\n";
    html += "<form class=\"webform-client-form\" id=\"webform-client-form-" + node
        + "\" method=\"post\" action=\"/?q=node/" + node
        + "\" enctype=\"multipart/form-data\" accept-charset=\"UTF-8\">\n";

    std::vector<std::pair<std::string, std::string>> leagues;
    for (qsizetype i = 0; i < form->leagues.size(); ++i)
        leagues.emplace_back(std::to_string(i + 1), form->leagues[i].toStdString());
    html += select_field("edit-submitted-liga", "submitted[liga]", "Liga", leagues);
    html += text_field("heim", "Heim", 128) + text_field("gast", "Gast", 128);
    html += text_field("mannschaftspunkte", "Mannschaftspunkte", 16) + text_field("ergebnis", "Ergebnis", 16);
    html += "<div class=\"form-item webform-component-textarea\"><label for=\"edit-submitted-bemerkungen\">"
            "Bemerkungen</label><textarea id=\"edit-submitted-bemerkungen\" name=\"submitted[bemerkungen]\" "
            "cols=\"60\" rows=\"5\" class=\"form-textarea\"></textarea></div>\n";
    html += text_field("auswechselspieler", "Auswechselspieler", 255);
    for (int i = 1; i <= form->starters; ++i) {
        const std::string n = std::to_string(i);
        html += text_field(n + "-starter-heim", n + ". Starter Heim", 64);
        html += text_field(n + "-starter-gast", n + ". Starter Gast", 64);
        html += text_field(n + "-starter-sp", n + ". Satzpunkte", 16);
    }
    const char* months[] = { "Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez" };
    std::vector<std::pair<std::string, std::string>> month_options;
    for (int m = 1; m <= 12; ++m)
        month_options.emplace_back(std::to_string(m), months[m - 1]);
    html += select_field("edit-submitted-datum-day", "submitted[datum][day]", "Tag", numbers(1, 31));
    html += select_field("edit-submitted-datum-month", "submitted[datum][month]", "Monat", month_options);
    html += select_field("edit-submitted-datum-year", "submitted[datum][year]", "Jahr", numbers(2015, 2035));
    html += select_field("edit-submitted-spieltag", "submitted[spieltag]", "Spieltag", numbers(1, 30));
    html += "<div class=\"form-item webform-component-managed_file\"><label>Infografik</label>"
            "<div id=\"edit-submitted-infografik-ajax-wrapper\"></div></div>\n";
    if (options.captcha)
        html += "<div class=\"captcha\"><iframe src=\"https://www.google.com/recaptcha/api2/anchor\" "
                "width=\"304\" height=\"78\"></iframe></div>\n";
    html += "<div class=\"form-actions\"><input type=\"submit\" class=\"webform-submit button-primary form-submit\" "
            "value=\"Absenden\"></div>\n</form>\n";
    return html + UPLOAD_SCRIPT;
}

std::string confirmation(const std::string& node, const SiteOptions& options)
{
    return "<div class=\"webform-confirmation\"><p>" + escape(options.confirmation.toStdString())
        + "</p></div>\n<div class=\"links\"><a href=\"/?q=node/" + node + "\">Weitere Meldung abgeben</a></div>\n";
}

std::string login_form(const SiteOptions& options, const std::string& error)
{
    std::string action = "/?q=user/login";
    std::string method = "post";
    if (options.login_form == SiteOptions::LoginForm::posts_elsewhere)
        action = "https://andere-seite.example/?q=user/login";
    if (options.login_form == SiteOptions::LoginForm::method_get)
        method = "get";
    std::string html;
    if (!error.empty())
        html += "<div class=\"messages error\">" + escape(error) + "</div>\n";
    html += "<form id=\"user-login\" method=\"" + method + "\" action=\"" + escape(action)
        + "\" accept-charset=\"UTF-8\">\n"
          "<div class=\"form-item\"><label for=\"edit-name\">Benutzername</label>"
          "<input type=\"text\" id=\"edit-name\" name=\"name\" size=\"60\" maxlength=\"60\" "
          "class=\"form-text\"></div>\n"
          "<div class=\"form-item\"><label for=\"edit-pass\">Passwort</label>"
          "<input type=\"password\" id=\"edit-pass\" name=\"pass\" size=\"60\" maxlength=\"128\" "
          "class=\"form-text\"></div>\n"
          "<input type=\"hidden\" name=\"form_id\" value=\"user_login\">\n";
    if (options.login_captcha)
        html += "<div class=\"captcha\"><iframe src=\"https://www.google.com/recaptcha/api2/anchor\"></iframe></div>\n";
    return html
        + "<div class=\"form-actions\"><input type=\"submit\" id=\"edit-submit\" value=\"Anmelden\" "
          "class=\"form-submit\"></div>\n</form>\n";
}

} // namespace tarvo::test::pages
