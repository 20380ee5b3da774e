// host-vitals --screenshot, run as the built executable: it loads the
// dashboard module, waits for the live machine's readings and writes the
// window as PNG; failures are reported with their exit status.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Outcome {
  int status;
  QString err;
};

Outcome hostVitals(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(HV_BINARY_DIR "/host-vitals"), arguments);
  if (!process.waitForFinished(60000)) {
    process.kill();
    return {-1, QStringLiteral("timed out")};
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(ScreenshotCommand, RendersTheWindowAtTheSizeAndScaleAsked) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("dashboard.png"));
  const Outcome run = hostVitals({"--screenshot", file, "--width", "720", "--height", "560", "--scale", "2",
                              "--appearance", "light", "--timeout", "20"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QImage image(file);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(1440, 1120));
  // The light gradient's first stop at the top-leading corner.
  const QColor corner = image.pixelColor(1, 1);
  EXPECT_GT(corner.lightnessF(), 0.85);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("dashboard.png")});
}

TEST(ScreenshotCommand, AFileThatCannotBeWrittenFailsWithStatusOne) {
  const Outcome run = hostVitals({"--screenshot", "/nonexistent-folder/dashboard.png", "--timeout", "20"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("could not write /nonexistent-folder/dashboard.png")))
      << run.err.toStdString();
}

TEST(ScreenshotCommand, ABadSysrootIsAUsageError) {
  const Outcome run = hostVitals({"--screenshot", "x.png", "--sysroot", "/nonexistent-tree"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.err.contains(QStringLiteral("is not a directory"))) << run.err.toStdString();
}

}  // namespace
