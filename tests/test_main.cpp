// Test entry point: an application object on Qt's offscreen platform, then GoogleTest.
// Tests of pure modules link only what they use; the window layer is opened by the tests
// that need it.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    // The user's configuration folder is a fresh scratch one, gone at the end: what the
    // program remembers across runs never reaches the real one, nor comes from it.
    QTemporaryDir config;
    if (config.isValid()) setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    // A screen of 1024 x 768 pixels, as in the end-to-end runs, unless the caller chose one.
    setenv("QT_QPA_PLATFORM",
           "offscreen:configfile=" ZEMLO_SOURCE_DIR "/tests/offscreen-screen.json", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
