// The guide "Anleitung.html" cannot drift from the program silently: every program text it quotes
// stands in the program's sources, and every picture and link resolves in a fresh installation.
#include "guide_document.h"
#include "source_texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace tarvo::test {
namespace {

const QString TEMPLATE = QStringLiteral(TARVO_GUIDE_TEMPLATE);
const QString SOURCES = QStringLiteral(TARVO_SOURCE_DIR);
const QString INSTALLED = QStringLiteral(TARVO_GUIDE_INSTALLED);

bool stands_in(const QString& piece, const QStringList& texts)
{
    for (const QString& text : texts)
        if (text.contains(piece))
            return true;
    return false;
}

TEST(SourceTexts, LiteralsAsTheCompilerJoinsThem)
{
    const QStringList texts = literals_of(QStringLiteral(R"cpp(
        // "im Kommentar" zählt nicht
        const char c = '"'; const int n = 2'000'000;
        a(QStringLiteral("Erster Teil, ") + QStringLiteral("zweiter Teil."));
        b(u"Anfang "
          u"und Ende"_s);
        c(QStringLiteral("Zeile\nmit \u201eZitat\u201c") + name + QStringLiteral(" danach"));
        d(R"x(roh "bleibt")x");
    )cpp"));
    EXPECT_EQ(texts,
        QStringList({ QStringLiteral("Erster Teil, zweiter Teil."), QStringLiteral("Anfang und Ende"),
            QStringLiteral("Zeile\nmit „Zitat“"), QStringLiteral(" danach"), QStringLiteral("roh \"bleibt\"") }));
}

TEST(Guide, QuotesOnlyTextsOfTheProgram)
{
    const GuideDocument guide = read_guide(TEMPLATE);
    ASSERT_TRUE(guide.error.isEmpty()) << guide.error.toStdString();
    ASSERT_GT(guide.quoted.size(), 50u);
    const QStringList texts = source_texts(SOURCES);
    ASSERT_FALSE(texts.isEmpty());
    QStringList missing;
    for (const QuotedText& quoted : guide.quoted) {
        EXPECT_FALSE(quoted.pieces.isEmpty()) << "empty quote in line " << quoted.line;
        for (const QString& piece : quoted.pieces)
            if (!stands_in(piece, texts))
                missing.append(QStringLiteral("line %1: „%2“").arg(quoted.line).arg(piece));
    }
    EXPECT_TRUE(missing.isEmpty()) << "quoted in the guide but not in the program:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(Guide, ContentsListsEverySection)
{
    const GuideDocument guide = read_guide(TEMPLATE);
    ASSERT_TRUE(guide.error.isEmpty()) << guide.error.toStdString();
    QStringList targets;
    for (const QString& id : guide.headings)
        targets.append(QLatin1Char('#') + id);
    EXPECT_EQ(guide.contents, targets);
}

class InstalledGuide : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_guide = read_guide(QDir(INSTALLED).filePath(QStringLiteral("Anleitung.html")));
        ASSERT_TRUE(m_guide.error.isEmpty()) << m_guide.error.toStdString();
    }
    GuideDocument m_guide;
};

TEST_F(InstalledGuide, EveryPictureLiesBelowInternal)
{
    ASSERT_FALSE(m_guide.pictures.empty());
    for (const Reference& picture : m_guide.pictures) {
        SCOPED_TRACE(picture.target.toStdString());
        EXPECT_TRUE(picture.target.startsWith(QStringLiteral("_internal/Anleitung/")));
        EXPECT_FALSE(picture.target.contains(QStringLiteral("..")));
        EXPECT_TRUE(QFileInfo(QDir(INSTALLED).filePath(picture.target)).isFile()) << "line " << picture.line;
        EXPECT_FALSE(picture.alt.trimmed().isEmpty()) << "no alt text in line " << picture.line;
    }
}

TEST_F(InstalledGuide, EveryInstalledPictureIsShown)
{
    QStringList shown;
    for (const Reference& picture : m_guide.pictures)
        shown.append(picture.target);
    QDirIterator it(QDir(INSTALLED).filePath(QStringLiteral("_internal/Anleitung")), QDir::Files);
    while (it.hasNext()) {
        const QString relative = QDir(INSTALLED).relativeFilePath(it.next());
        EXPECT_TRUE(shown.contains(relative)) << relative.toStdString() << " is installed but not shown";
    }
}

TEST_F(InstalledGuide, LinksStayInsideTheGuide)
{
    for (const Reference& link : m_guide.links) {
        SCOPED_TRACE(link.target.toStdString());
        ASSERT_TRUE(link.target.startsWith(QLatin1Char('#'))) << "line " << link.line;
        EXPECT_TRUE(m_guide.ids.contains(link.target.mid(1))) << "line " << link.line;
    }
}

TEST_F(InstalledGuide, PlainPageWithoutScriptsFontsOrAddresses)
{
    EXPECT_TRUE(m_guide.forbidden.isEmpty()) << m_guide.forbidden.join(QStringLiteral(", ")).toStdString();
    QFile file(QDir(INSTALLED).filePath(QStringLiteral("Anleitung.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    for (const char* word : { "http:", "https:", "//", "@SITE_HOST@", "@VERSION@" })
        EXPECT_FALSE(html.contains(QLatin1String(word))) << word;
    EXPECT_TRUE(m_guide.title.contains(QString::fromUtf8(qgetenv("TARVO_VERSION"))));
    EXPECT_TRUE(html.contains(QString::fromUtf8(qgetenv("TARVO_SITE_HOST"))));
}

} // namespace
} // namespace tarvo::test
