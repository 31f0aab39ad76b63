// Plain text in RTF files: the writer byte for byte, the reader on our own files, on a word
// processor's file, on a file cut short and on a file that is no RTF.
#include "platform/shell/RichText.h"
#include "platform/shell/TextFile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

const QString kPressText = QStringLiteral("Tir f\u00e9d\u00e9ral 5 \u20ac {A} C:\\X \u03a9\uf0a8\r\n2.Eva");

TEST(RichText, WrittenAsItsGoldenFile)
{
    const QString path = QDir(testenv::freshDir()).filePath(QStringLiteral("press.rtf"));
    shell::writeRtfFile(path, kPressText);
    EXPECT_EQ(readAll(path), readAll(testenv::sourcePath(QStringLiteral("platform/golden/press.rtf"))));
}

TEST(RichText, WhatIsWrittenReadsBack)
{
    const std::vector<QString> texts = {
        kPressText,
        QStringLiteral("Tir 2026\r\n1.Hans Muster (Bern) 98.00\r\n2.Eva Beispiel 97.00\r\n"),
        QString(),
        QStringLiteral("\r\n\r\n{{}}\\\\ \u00e0\u00ff\u0153 \U0001F600 \t end"),
    };
    for (const QString& text : texts)
        EXPECT_EQ(shell::rtfToPlainText(shell::plainTextToRtf(text)), std::optional<QString>(text))
            << text.toStdString();
    // Any line end is a paragraph end; it reads back as CR LF.
    EXPECT_EQ(shell::rtfToPlainText(shell::plainTextToRtf(QStringLiteral("a\nb\rc"))),
              std::optional<QString>(QStringLiteral("a\r\nb\r\nc")));
}

TEST(RichText, AWordProcessorsFileGivesItsText)
{
    const shell::RtfRead r = shell::readRtfFile(testenv::sourcePath(QStringLiteral("platform/fixtures/wordpad.rtf")));
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.text.toStdString(),
              QStringLiteral("Classement g\u00e9n\u00e9ral\r\n1.Hans M\u00fcller (Z\u00fcrich) 98.00. \u20ac 2.\u00a0Eva\r\n"
                             "Lien\tfin\r\n")
                  .toStdString());
}

TEST(RichText, ACutOffFileGivesItsTextUpToTheCut)
{
    const shell::RtfRead r = shell::readRtfFile(testenv::sourcePath(QStringLiteral("platform/fixtures/cut.rtf")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text, QStringLiteral("Tir 2026\r\n1.Hans Muster (Be"));
    // Cut inside a control word, an escape, a \u or a destination.
    for (const char* cut : {"{\\rtf1 ab\\pa", "{\\rtf1 ab\\'e", "{\\rtf1 ab\\u", "{\\rtf1 ab{\\fonttbl{\\f0 Ari",
                            "{\\rtf1 ab\\", "{\\rtf1 ab\\bin99 xy"})
        EXPECT_EQ(shell::rtfToPlainText(QByteArray(cut)), std::optional<QString>(QStringLiteral("ab"))) << cut;
}

TEST(RichText, AFileThatIsNoRtfIsRefused)
{
    const QString dir = testenv::freshDir();
    const QString text = QDir(dir).filePath(QStringLiteral("notes.rtf"));
    shell::writeTextFile(text, QStringLiteral("Tir 2026\r\n{\\rtf1 plus loin}"));
    const shell::RtfRead r = shell::readRtfFile(text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, QStringLiteral("Le fichier « notes.rtf » n'est pas un fichier RTF!"));

    const shell::RtfRead missing = shell::readRtfFile(QDir(dir).filePath(QStringLiteral("absent.rtf")));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.failure.startsWith(QStringLiteral("Le fichier « "))) << missing.failure.toStdString();
}

} // namespace
