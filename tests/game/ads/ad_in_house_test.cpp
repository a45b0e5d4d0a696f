/*
 * Takes the in-house promotion from a server's answer to the tap that opens its link, using a
 * local HTTP server. A test puts a text and a picture on the server, calls StartRun to build the
 * managers and wait for the downloads, then plays menu loads and taps pop-up buttons. It judges by
 * the record in memory, the stored record, the data folder, the log, the server's hit counts and
 * the links handed to the opener. The load counter, gate, opener and configuration are global, so
 * the fixture resets them around each test. The last test covers the text parser alone.
 */
#include "game/ads/ad_in_house.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/platform/external_link.h"
#include "engine/platform/files.h"
#include "engine/platform/web_request.h"
#include "engine/render/renderer.h"
#include "game/ads/ad_in_house_canvas.h"
#include "game/ads/load_image.h"
#include "game/ads/promotion_text.h"
#include "game/core/data_helper.h"
#include "game/core/game_manager.h"
#include "game/scenes/scenes.h"
#include "tests/engine/platform/local_http_server.h"
#include "tests/game/ads/ads_fixture.h"

namespace tresselle {
namespace {

namespace fs = std::filesystem;
using engine::testing::HarnessOptions;
using engine::testing::LocalHttpServer;
using engine::testing::SceneHarness;
using testing::FindBound;
using testing::TapBound;

// Tests find the pop-up's buttons by these handler texts, so renaming a handler means changing its
// text here too.
constexpr const char* kYes = "AdInHouseCanvas.OnYesButtonClick()";
constexpr const char* kNever = "AdInHouseCanvas.OnNeverButtonClick()";
constexpr const char* kClose = "AdInHouseCanvas.InHouseCanvasClose()";

std::string Png(int w, int h) {
    engine::RgbImage image;
    image.width = w;
    image.height = h;
    image.rgb.assign(static_cast<std::size_t>(w * h * 3), 200);
    const auto bytes = engine::EncodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

// A PNG header that claims a huge picture; it never needs to decode.
std::string HugePngHeader() {
    std::string png = Png(4, 4);
    // In a PNG the width is the big-endian number at byte 16 and the height the one at byte 20,
    // after the 8-byte signature and the chunk's length and type. 20000 is 0x4E20, so each becomes
    // 00 00 4E 20. At four bytes a pixel, such a picture would need 1.6 billion bytes.
    const std::uint32_t side = 20000;
    for (int at : {16, 20})
        for (int i = 0; i < 4; ++i) png[static_cast<std::size_t>(at + i)] = static_cast<char>((side >> (24 - 8 * i)) & 0xff);
    return png;
}

// Names are relative to the folder and held in a set, so two listings compare equal whatever order
// the file system gives them in. Subfolders are listed as well as files.
std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(e.path(), dir).string());
    return names;
}

class PromotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::gameLoadTimes = 0;
        AdInHouse::grownUpsGate = nullptr;
        // Records each link instead of opening it and reports success. A test that needs a failing
        // opener puts its own in place of this one.
        engine::SetLinkOpenerForTesting([this](const std::string& link) {
            opened.push_back(link);
            return true;
        });
    }
    // Undoes the global overrides, including the reachability that only one test sets. The opener
    // captures the fixture, so it must be gone before the fixture is.
    void TearDown() override {
        Config().ads = AdsConfig{};
        AdInHouse::grownUpsGate = nullptr;
        engine::SetLinkOpenerForTesting({});
        engine::Network::SetReachabilityForTesting(std::nullopt);
    }

    // One run of the game: the persistent managers as the first scene makes them, with the
    // promotion read from `folder`, stepped until the promotion has settled.
    void StartRun(SceneHarness& h, const std::string& folder) {
        // The counter is static and outlives a harness. A second run within one test would
        // otherwise go on from the first run's menu loads and shift the load on which the pop-up
        // is due.
        GameManager::gameLoadTimes = 0;
        // Set before the managers are built, because the promotion is fetched as part of their
        // launch.
        Config().ads.promotionUrl = folder;
        h.Build([] { CreatePersistentManagers(); });
        // Settled: no download of the promotion is in flight any more.
        EXPECT_TRUE(h.StepUntil([] {
            // Real time has to pass for the server to answer, so each check waits a little instead
            // of racing through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return engine::World::Get().routines().Count() == 0;
        }, 20.0));
        h.Step(2);
    }
    static AdInHouse* promotion() { return engine::World::Get().FindObjectOfType<AdInHouse>(); }
    // Refers to the record inside the current GameManager, so call it again after another StartRun
    // rather than keeping the reference.
    static GameData& record() { return GameManager::instance->gameData; }
    // Loads the record afresh, which shows what was saved and not merely changed in memory. Tests
    // compare it with record() to tell the two apart.
    static GameData StoredRecord() { return DataHelper::Load(); }
    static void Store(const GameData& d) { DataHelper::Save(d); }
    // Runs no frames of its own, so a test that goes on to tap or to look for the pop-up usually
    // calls Step first.
    void MenuLoads(int n) {
        for (int i = 0; i < n; ++i) GameManager::instance->GameStart();
    }
    // The "never" button stands for the whole pop-up: it can be found only while the pop-up is
    // showing.
    static bool PopUpOpen() { return FindBound(kNever) != nullptr; }

    // Must stay above folder, whose initialiser asks the server for its address; members are
    // initialised in the order they are declared.
    LocalHttpServer server;
    std::string folder = server.url("/f/");
    std::vector<std::string> opened;
};

TEST_F(PromotionTest, NumberAndFileIdStoreTheStoreLinkAndLoadAndCacheThePicture) {
    // Four spellings of one promotion: an empty third field counts as no link, and a line break at
    // the end does not become part of the file id.
    for (const char* text : {"12;X", "12;X;", "12;X\r\n", "12;X\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        SceneHarness h;
        server.Put("/f/android_tresselle.txt", text);
        server.Put("/f/X.png", Png(64, 48));
        // The server and its counts live through the whole loop, so each pass compares with the
        // count before it. One more hit per pass also shows that no pass finds the picture cached
        // by the one before.
        const int pictureHits = server.Hits("/f/X.png");
        StartRun(h, folder);
        EXPECT_EQ(record().inHouseAdNumber, 12);
        EXPECT_EQ(record().inHouseFileId, "X");
        EXPECT_EQ(record().inHouseAdURL, "market://details?id=X");
        EXPECT_FALSE(record().isInHouseAdClicked);
        EXPECT_EQ(StoredRecord().inHouseAdNumber, 12);
        EXPECT_EQ(server.Hits("/f/X.png"), pictureHits + 1);
        ASSERT_TRUE(promotion()->adImage);
        EXPECT_EQ(promotion()->adImage->width(), 64);
        EXPECT_TRUE(GameManager::instance->isInHouseAdReady);
        EXPECT_TRUE(engine::FileExists(h.dataDir() + "/X.png"));
    }
}

TEST_F(PromotionTest, AThirdFieldIsTheLink) {
    SceneHarness h;
    // Dots and hyphens are allowed in a file id, and a fourth field is dropped without spoiling
    // the link.
    server.Put("/f/android_tresselle.txt", "7;game.two-b;https://example.org/games/two;ignored");
    server.Put("/f/game.two-b.png", Png(8, 8));
    StartRun(h, folder);
    EXPECT_EQ(record().inHouseAdNumber, 7);
    EXPECT_EQ(record().inHouseAdURL, "https://example.org/games/two");
    EXPECT_TRUE(promotion()->adImage);
}

TEST_F(PromotionTest, FilesThatSayNothingChangeNothing) {
    // None of these has a separator, so there is no second field and the text is ignored. Not even
    // a default record may be saved, hence the check that savedGame.dat is absent.
    for (const char* text : {"12", "", "\n", "12\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        SceneHarness h;
        server.Put("/f/android_tresselle.txt", text);
        StartRun(h, folder);
        EXPECT_EQ(record(), GameData{});
        EXPECT_FALSE(engine::FileExists(h.dataDir() + "/savedGame.dat"));
        EXPECT_FALSE(promotion()->adImage);
    }
}

TEST_F(PromotionTest, ANumberThatIsNotOneIsLoggedAndTheStoredPromotionStays) {
    SceneHarness h;
    GameData before;
    // An even count makes this launch fetch the text. With an odd one the stored promotion would
    // survive simply because nothing was read.
    before.timesPlayed = 2;
    before.inHouseAdNumber = 3;
    before.inHouseFileId = "Old";
    before.isInHouseAdClicked = true;
    Store(before);
    server.Put("/f/android_tresselle.txt", "twelve;X");
    StartRun(h, folder);
    EXPECT_TRUE(h.Logged("twelve;X"));
    EXPECT_TRUE(h.LoggedContaining("Either Text file is not present or Data is not correct in the file "));
    EXPECT_EQ(record(), before);
}

TEST_F(PromotionTest, TheSameNumberAfterNeverChangesNothingAndANewNumberComesBack) {
    SceneHarness h;
    h.KeepDataDir();
    server.Put("/f/android_tresselle.txt", "12;X");
    server.Put("/f/X.png", Png(16, 16));
    StartRun(h, folder);
    MenuLoads(3);
    ASSERT_TRUE(PopUpOpen());
    ASSERT_TRUE(TapBound(h, kNever));
    h.Step();
    EXPECT_FALSE(PopUpOpen());
    EXPECT_TRUE(StoredRecord().isInHouseAdClicked);

    // A later even launch fetches again: the same number leaves the answer standing.
    GameData answered = StoredRecord();
    answered.timesPlayed = 4;
    Store(answered);
    const int hits = server.Hits("/f/X.png");
    {
        HarnessOptions again;
        again.reuseDataDir = h.dataDir();
        SceneHarness second(again);
        // Keeps the data folder past the end of this block, because the third launch reads it
        // again.
        second.KeepDataDir();
        StartRun(second, folder);
        EXPECT_TRUE(record().isInHouseAdClicked);
        // An answered promotion does not load its picture at all, neither from the server nor from
        // the copy cached by the first run.
        EXPECT_FALSE(promotion()->adImage);
        EXPECT_EQ(server.Hits("/f/X.png"), hits);
        MenuLoads(3);
        EXPECT_FALSE(PopUpOpen());
    }
    // Number 13 on the next even launch: active again, its picture loaded.
    GameData later = StoredRecord();
    later.timesPlayed = 6;
    Store(later);
    server.Put("/f/android_tresselle.txt", "13;Y");
    server.Put("/f/Y.png", Png(16, 16));
    HarnessOptions third;
    third.reuseDataDir = h.dataDir();
    SceneHarness h3(third);
    StartRun(h3, folder);
    EXPECT_EQ(record().inHouseAdNumber, 13);
    EXPECT_FALSE(record().isInHouseAdClicked);
    EXPECT_TRUE(promotion()->adImage);
    EXPECT_EQ(server.Hits("/f/Y.png"), 1);
}

TEST_F(PromotionTest, TheSecondLaunchReadsTheStoredPromotionAndTheCachedPicture) {
    SceneHarness h;
    h.KeepDataDir();
    server.Put("/f/android_tresselle.txt", "12;X");
    server.Put("/f/X.png", Png(16, 16));
    StartRun(h, folder);
    MenuLoads(1);  // timesPlayed becomes 1
    const int textHits = server.Hits("/f/android_tresselle.txt");
    HarnessOptions again;
    // The same data folder carries over both the odd timesPlayed and the cached X.png, so this
    // launch needs nothing from the server.
    again.reuseDataDir = h.dataDir();
    SceneHarness second(again);
    StartRun(second, folder);
    EXPECT_EQ(server.Hits("/f/android_tresselle.txt"), textHits) << "odd launch: no fetch";
    EXPECT_EQ(server.Hits("/f/X.png"), 1) << "the picture comes from the cache";
    EXPECT_TRUE(second.LoggedContaining("Image found on local path :: file://"));
    EXPECT_TRUE(promotion()->adImage);
}

TEST_F(PromotionTest, ThePopUpOnEveryThirdMenuLoadAndItsButtons) {
    SceneHarness h;
    server.Put("/f/android_tresselle.txt", "12;X;https://example.org/two");
    server.Put("/f/X.png", Png(32, 32));
    StartRun(h, folder);
    // Counted from the start of the run, the pop-up is due at loads 3, 6 and 9. Load 3 ends with
    // close, load 6 with a yes that has no gate, and load 9 with a yes that opens the link, so
    // load 12 brings nothing.
    MenuLoads(2);
    EXPECT_FALSE(PopUpOpen());
    MenuLoads(1);
    h.Step();
    ASSERT_TRUE(PopUpOpen());
    ASSERT_TRUE(FindBound(kYes) && FindBound(kClose));

    // Close keeps the promotion: it is back three loads later.
    ASSERT_TRUE(TapBound(h, kClose));
    h.Step();
    EXPECT_FALSE(PopUpOpen());
    EXPECT_FALSE(record().isInHouseAdClicked);
    MenuLoads(2);
    h.Step();
    EXPECT_FALSE(PopUpOpen());
    MenuLoads(1);
    h.Step();
    ASSERT_TRUE(PopUpOpen());

    // Yes without the grown-ups' gate opens nothing and keeps the offer.
    ASSERT_TRUE(TapBound(h, kYes));
    h.Step();
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(PopUpOpen());
    EXPECT_FALSE(record().isInHouseAdClicked);

    // With the gate: a grown-up who passes opens the link, and the promotion is answered.
    bool asked = false;
    // The gate is handed what to do once the grown-up has passed, and the link opens only if it
    // calls that. This one calls it at once; the flag proves that the tap went through the gate.
    AdInHouse::grownUpsGate = [&](std::function<void()> passed) {
        asked = true;
        passed();
    };
    MenuLoads(3);
    h.Step();
    ASSERT_TRUE(TapBound(h, kYes));
    h.Step();
    EXPECT_TRUE(asked);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/two");
    EXPECT_TRUE(StoredRecord().isInHouseAdClicked);
    EXPECT_FALSE(PopUpOpen());
    MenuLoads(3);
    EXPECT_FALSE(PopUpOpen());
}

TEST_F(PromotionTest, APopUpTheBackKeyPutAwayIsOfferedAgainLater) {
    SceneHarness h;
    server.Put("/f/android_tresselle.txt", "12;X");
    server.Put("/f/X.png", Png(16, 16));
    StartRun(h, folder);
    MenuLoads(3);
    h.Step();
    ASSERT_TRUE(PopUpOpen());
    // The back key closes a pop-up by deactivating it.
    ASSERT_TRUE(promotion()->inHouseCanvas);
    // Hidden this way, the canvas gets no button tap, so the promotion is not told of an answer. A
    // hidden pop-up must not count as one still open, or the offer would never return; nor may a
    // second canvas pile up beside it.
    promotion()->inHouseCanvas->SetActive(false);
    h.Step();
    EXPECT_FALSE(PopUpOpen());
    EXPECT_FALSE(record().isInHouseAdClicked);
    MenuLoads(3);
    h.Step();
    EXPECT_TRUE(PopUpOpen());
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<AdInHouseCanvas>().size(), 1u);
}

TEST_F(PromotionTest, NoServerConfiguredNoFetchAndNoPopUp) {
    SceneHarness h;
    StartRun(h, "");
    MenuLoads(3);
    EXPECT_FALSE(PopUpOpen());
    EXPECT_EQ(server.Hits("/f/android_tresselle.txt"), 0);
}

TEST_F(PromotionTest, NoNetworkNoPromotionThisRun) {
    // Set before the run, since the launch itself looks at the network. Names ending in .invalid
    // never resolve, so no real server could be reached by this address either.
    engine::Network::SetReachabilityForTesting(engine::NetworkReachability::NotReachable);
    SceneHarness h;
    StartRun(h, "https://promotions.invalid/wp-content/uploads/AdManagerInterstitial/");
    EXPECT_TRUE(h.Logged("No Connection Internet"));
    EXPECT_FALSE(GameManager::instance->isInHouseAdReady);
}

// Hostile server answers: nothing outside the picture cache changes, nothing unsafe is opened.
TEST_F(PromotionTest, FileIdsThatAreNotPlainNamesAreRefused) {
    // A private folder holds both the data folder and its neighbour, so that ids climbing out of
    // the data folder aim at a real folder, and parallel runs never share it.
    std::string tmpl = (fs::temp_directory_path() / "tresselle-promo-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself, so the path can be read from tmpl only
    // after this call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path root = tmpl;
    const std::string data = (root / "data").string();
    const std::string outside = (root / "outside").string();
    fs::create_directories(outside);
    const auto outsideBefore = Listing(outside);
    // From the data folder, "../outside/evil" leads to the neighbour folder, and the second id
    // climbs one level higher and comes back down through the private folder's own name. The id of
    // 101 letters has nothing wrong but its length.
    for (const std::string& id : std::initializer_list<std::string>{"../outside/evil",
                                 "../../" + root.filename().string() + "/outside/evil", "a/b", ".hidden", "x y",
                                 "%2e%2e", "C:\\evil", std::string(101, 'a'), "X?a=1", "X#frag", "/etc/passwd"}) {
        SCOPED_TRACE(id);
        fs::create_directories(data);
        HarnessOptions options;
        options.reuseDataDir = data;
        SceneHarness h(options);
        server.Put("/f/android_tresselle.txt", "12;" + id);
        StartRun(h, folder);
        EXPECT_EQ(record(), GameData{});
        EXPECT_TRUE(h.LoggedContaining("CROSSPROMO: promotion ignored"));
        // The harness's own preferences file is all that may be there: no saved record and no
        // picture under any name.
        EXPECT_EQ(Listing(h.dataDir()), (std::set<std::string>{"preferences.json"}));
    }
    EXPECT_EQ(Listing(outside), outsideBefore);
    fs::remove_all(root);
}

TEST_F(PromotionTest, OnlyHttpsAndStoreLinksAreOpened) {
    struct Case {
        std::string link;
        bool opens;
    };
    for (const Case& c : {Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
                          Case{"intent://scan/#Intent;scheme=zxing;end", false}, Case{"http://example.org/x", false},
                          Case{"data:text/html,hi", false}, Case{"https://example.org/x", true},
                          Case{"market://details?id=com.example.game", true}}) {
        SCOPED_TRACE(c.link);
        // The fixture serves all the cases, so links opened by an earlier one must be cleared
        // before counting.
        opened.clear();
        SceneHarness h;
        AdInHouse::grownUpsGate = [](std::function<void()> passed) { passed(); };
        server.Put("/f/android_tresselle.txt", "12;X;" + c.link);
        server.Put("/f/X.png", Png(8, 8));
        StartRun(h, folder);
        MenuLoads(3);
        h.Step();
        // The pop-up appears for refused links as well: the link is judged when yes is tapped, not
        // when the text is read.
        ASSERT_TRUE(TapBound(h, kYes));
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (!c.opens) {
            EXPECT_TRUE(h.LoggedContaining("CROSSPROMO: link refused"));
        }
        // Only a link that opened answers the promotion.
        EXPECT_EQ(StoredRecord().isInHouseAdClicked, c.opens);
        EXPECT_EQ(record().isInHouseAdClicked, c.opens);
    }
}

// A link the system could not open leaves the promotion on offer: it comes back three menu
// loads later, and a yes that then opens answers it.
TEST_F(PromotionTest, ALinkThatDidNotOpenDoesNotAnswerThePromotion) {
    bool opens = false;
    // Notes the link before giving its result, so opened counts attempts here, not successes. The
    // flag is captured by reference, and changing it later in the test changes what the opener
    // reports.
    engine::SetLinkOpenerForTesting([&](const std::string& link) {
        opened.push_back(link);
        return opens;
    });
    SceneHarness h;
    AdInHouse::grownUpsGate = [](std::function<void()> passed) { passed(); };
    server.Put("/f/android_tresselle.txt", "12;X;https://example.org/x");
    server.Put("/f/X.png", Png(8, 8));
    StartRun(h, folder);
    MenuLoads(3);
    h.Step();
    ASSERT_TRUE(TapBound(h, kYes));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(h.Logged("CROSSPROMO: link could not be opened"));
    EXPECT_FALSE(record().isInHouseAdClicked);
    EXPECT_FALSE(StoredRecord().isInHouseAdClicked);
    EXPECT_FALSE(PopUpOpen());

    opens = true;
    MenuLoads(3);
    h.Step();
    ASSERT_TRUE(PopUpOpen());
    ASSERT_TRUE(TapBound(h, kYes));
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(StoredRecord().isInHouseAdClicked);
}

TEST_F(PromotionTest, OversizedOrBrokenAnswersAreAbandoned) {
    struct Case {
        const char* name;
        std::string text;
        engine::testing::LocalHttpServer::Answer picture;
        // Whether the record is expected to hold the promotion. The text is stored before the
        // picture is fetched, so a bad picture leaves number 12 in the record, while a refused
        // text leaves 0.
        bool textStored;
    };
    // 25 characters and 5000 more make 5025 bytes, above the 4096 allowed. The picture in that
    // case is good, so only the text can be the reason for failure.
    const std::string longText = "12;X;https://example.org/" + std::string(5000, 'a');
    for (const Case& c : {Case{"text over 4 KB", longText, {200, Png(8, 8)}, false},
                          Case{"picture over the cap", "12;X", {200, std::string(5 * 1024 * 1024, 'p')}, true},
                          Case{"absurd picture size", "12;X", {200, HugePngHeader()}, true},
                          Case{"not a picture", "12;X", {200, "<html>hello</html>"}, true},
                          Case{"picture missing", "12;X", {404, "not found"}, true}}) {
        SCOPED_TRACE(c.name);
        SceneHarness h;
        server.Put("/f/android_tresselle.txt", c.text);
        server.Put("/f/X.png", c.picture);
        StartRun(h, folder);
        EXPECT_EQ(record().inHouseAdNumber, c.textStored ? 12 : 0);
        EXPECT_FALSE(promotion()->adImage);
        EXPECT_FALSE(engine::FileExists(h.dataDir() + "/X.png")) << "a broken picture is never cached";
        MenuLoads(3);
        // A stored promotion is not enough for the pop-up; without a loaded picture even the third
        // load shows nothing.
        EXPECT_FALSE(PopUpOpen());
    }
}

// A large picture is kept at the size the pop-up shows it, its shape and colours kept; one that
// is small enough is kept as it is. The cache holds the picture as it came.
TEST_F(PromotionTest, ThePictureIsKeptAtTheSizeItIsShown) {
    // Left half reddish, right half bluish, with the first and third channels exchanged between
    // them. A mirrored picture or swapped channels would therefore fail the colour checks.
    const auto halves = [](int w, int h) {
        engine::RgbImage image;
        image.width = w;
        image.height = h;
        image.rgb.resize(static_cast<std::size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                p[0] = x < w / 2 ? 230 : 20;
                p[1] = 40;
                p[2] = x < w / 2 ? 20 : 230;
            }
        const auto bytes = engine::EncodePng(image);
        return std::string(bytes.begin(), bytes.end());
    };
    struct Case {
        int w, h, keptW, keptH;
    };
    // The longer side is brought down to 1024 and the other by the same factor: 3000 to 1024 turns
    // 1500 into 512. With both sides below the limit, 600 x 400 is left alone.
    for (const Case& c : {Case{4096, 2048, 1024, 512}, Case{4096, 4096, 1024, 1024}, Case{1500, 3000, 512, 1024},
                          Case{600, 400, 600, 400}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        SceneHarness h;
        const std::string png = halves(c.w, c.h);
        server.Put("/f/android_tresselle.txt", "12;X");
        server.Put("/f/X.png", png);
        StartRun(h, folder);
        const auto& image = promotion()->adImage;
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.keptW);
        EXPECT_EQ(image->height(), c.keptH);
        const auto& px = image->pixels();
        // The file has three bytes a pixel, but the loaded image has four, the last being alpha,
        // which must come out fully opaque.
        ASSERT_EQ(px.size(), static_cast<std::size_t>(c.keptW) * c.keptH * 4);
        const auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * c.keptW + x) * 4]; };
        // Sampled in the middle of each half, far from the seam where shrinking may blend the
        // colours. At a width of 1024 the seam is at 512 and the samples are at 256 and 768.
        const std::uint8_t* left = at(c.keptW / 4, c.keptH / 2);
        const std::uint8_t* right = at(c.keptW * 3 / 4, c.keptH / 2);
        EXPECT_EQ(left[0], 230);
        EXPECT_EQ(left[2], 20);
        EXPECT_EQ(right[0], 20);
        EXPECT_EQ(right[2], 230);
        EXPECT_EQ(left[3], 255);
        const auto cached = engine::ReadFileBytes(h.dataDir() + "/X.png");
        ASSERT_TRUE(cached);
        // Byte for byte what the server sent, so shrinking applies to the image in memory and
        // never to the cached file.
        EXPECT_EQ(std::string(cached->begin(), cached->end()), png);
    }
}

TEST_F(PromotionTest, AStalledServerNeverHoldsTheGameUp) {
    SceneHarness h;
    // StartRun is no use here, as it waits for the download to settle, so its steps are done by
    // hand. Ending the address in "?" turns the appended file name into a query and leaves the
    // path at /stall.
    Config().ads.promotionUrl = server.url("/stall?");  // the text address becomes /stall?android_tresselle.txt
    GameManager::gameLoadTimes = 0;
    h.Build([] { CreatePersistentManagers(); });
    // The game keeps stepping frames while the request waits; the menu never waits for it.
    h.Step(30);
    MenuLoads(3);
    EXPECT_FALSE(PopUpOpen());
    // The request must also end by itself: its routine has to finish although the server gave no
    // usable answer, and the promotion stays unready.
    EXPECT_TRUE(h.StepUntil([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return engine::World::Get().routines().Count() == 0;
    }, 30.0));
    EXPECT_FALSE(GameManager::instance->isInHouseAdReady);
}

// Spaces around the number are accepted, but one after the file id is not. A negative number is
// valid, while a fraction, an empty field or a value too large for an int is a bad number. Only
// one line break is taken off the end, so a link followed by two keeps the first.
TEST(PromotionText, Parsing) {
    using O = PromotionParse::Outcome;
    struct Case {
        const char* text;
        O outcome;
        int number;
        const char* id;
        const char* link;
    };
    const char* m = "market://details?id=";
    for (const Case& c : std::initializer_list<Case>{
             {"12;X", O::Promotion, 12, "X", "market://details?id=X"},
             {" 12 ;X;", O::Promotion, 12, "X", "market://details?id=X"},
             {"-3;X;https://e.org/a\r\n", O::Promotion, -3, "X", "https://e.org/a"},
             {"12;X;https://e.org/a\n\n", O::Promotion, 12, "X", "https://e.org/a\n"},
             {"12;X ;", O::BadFileId, 0, "", ""},
             {"12", O::Ignored, 0, "", ""},
             {"", O::Ignored, 0, "", ""},
             {"\r\n", O::Ignored, 0, "", ""},
             {"1.5;X", O::BadNumber, 0, "", ""},
             {"99999999999;X", O::BadNumber, 0, "", ""},
             {";X", O::BadNumber, 0, "", ""},
         }) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        const PromotionParse p = ParsePromotionText(c.text, m);
        EXPECT_EQ(p.outcome, c.outcome);
        // A refused text has no record to compare; the zero and empty strings in those rows only
        // fill the columns.
        if (c.outcome != O::Promotion) continue;
        EXPECT_EQ(p.record.number, c.number);
        EXPECT_EQ(p.record.fileId, c.id);
        EXPECT_EQ(p.record.link, c.link);
    }
    EXPECT_EQ(FileNamePart("https://h.org/a/b/X.png"), "X.png");
    // The query is cut off, so a versioned address still gives the plain name of the picture file.
    EXPECT_EQ(FileNamePart("https://h.org/a/X.png?v=2"), "X.png");
}

}  // namespace
}  // namespace tresselle
