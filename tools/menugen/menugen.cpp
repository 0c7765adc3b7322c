// Generates the menu's pictures and texts: the full-screen page backgrounds
// (800 x 600, flat-shaded bands and silhouettes), the button and list-line
// textures, one picture per island of the free game, the menu's English
// and French localised text files, and the park screen's panels and buttons
// (ParkHud.cpp). Pictures are run-length Targa files, so flat areas cost a
// few bytes a row.
//
//   menugen [output folder]      (default: data/overlay)
//
// The output depends on nothing but this source: running it again gives the
// same bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../ToolArgs.h"
#include "../ToolFile.h"
#include "MenuPicture.h"
#include "ParkHud.h"

namespace {

using namespace menupic;

// Folds the text into 32 bits with the FNV-1a steps: xor a byte in, then multiply, letting the
// unsigned product wrap. MakeIsland seeds its random numbers with the result, so a change to
// either constant, or to the order of the two steps, redraws every island. An empty text gives the
// start value.
std::uint32_t Hash(const std::string& text)
{
    std::uint32_t h = 2166136261u;
    // Reading each char as unsigned keeps bytes above 127 positive. With a signed char they would
    // be sign-extended before the xor, and the hash would differ between compilers.
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

// What MakeBackground needs to paint one page, and the name main saves it under, relative to the
// output folder.
struct Page {
    const char* file;
    Rgb skyTop, skyBottom, sea, hills;
    // The panel behind the page's widgets.
    int px0, py0, px1, py1;
};

// Colours and panels of the nine pages' backgrounds.
const Page kPages[] = {
    {"menu_bg_main.tga", {28, 64, 120}, {240, 170, 90}, {20, 70, 110}, {40, 90, 50}, 270, 150, 530, 560},
    {"menu_bg_freegame.tga", {40, 110, 170}, {190, 220, 230}, {25, 95, 140}, {60, 120, 60}, 40, 90, 760, 560},
    {"menu_bg_campaignselect.tga", {60, 40, 100}, {230, 140, 110}, {40, 60, 110}, {70, 80, 60}, 40, 90, 760, 560},
    {"menu_bg_campaigninfo.tga", {50, 50, 110}, {220, 160, 120}, {35, 70, 120}, {80, 90, 55}, 40, 90, 760, 560},
    {"menu_bg_loadgame.tga", {30, 80, 90}, {170, 210, 190}, {20, 80, 100}, {50, 100, 70}, 150, 90, 650, 560},
    {"menu_bg_loading.tga", {15, 30, 60}, {90, 110, 150}, {10, 40, 70}, {30, 60, 40}, 250, 480, 550, 540},
    {"menu_bg_options.tga", {70, 90, 110}, {200, 200, 190}, {40, 80, 110}, {70, 100, 70}, 100, 90, 700, 560},
    {"menu_bg_cinematics.tga", {20, 20, 40}, {120, 60, 80}, {25, 30, 60}, {40, 50, 40}, 150, 90, 650, 560},
    {"menu_bg_credits.tga", {40, 20, 60}, {220, 120, 150}, {40, 40, 90}, {60, 60, 50}, 150, 90, 650, 560},
};

// Paints from back to front, each layer over the last: sky, sea, sun, far hills, near hills,
// panel. The sun's and the crests' soft edges mix with the pixels already there, so the layers
// cannot change places. The seed decides only where the sun stands and how the hills run; the
// colours and the panel come from the page.
Picture MakeBackground(const Page& page, std::uint32_t seed)
{
    // The horizon is the first row of the sea: rows 0 to 379 are sky and rows 380 to 599 are sea.
    const int w = 800, h = 600, horizon = 380;
    Picture picture(w, h, 3);
    // Sky and sea in smooth gradients: one colour a row, so the run-length
    // picture stays small, changing by at most a level or so between rows.
    for (int y = 0; y < horizon; ++y)
        picture.Fill(0, y, w, y + 1, Mix(page.skyTop, page.skyBottom, std::pow(double(y) / (horizon - 1), 1.4)));
    // The sea darkens towards the viewer: the factor is 1.2 at the horizon and about 0.7 on the
    // last row, 1.2 - 0.5 * 219 / 220.
    for (int y = horizon; y < h; ++y)
        picture.Fill(0, y, w, y + 1, Scale(page.sea, 1.2 - 0.5 * double(y - horizon) / (h - horizon)));
    // A low sun with a soft glow around it.
    Random random(seed);
    // The first number drawn places the sun; for a Unit between 0 and 1 its centre lies between
    // 120 and 680. The hills use the numbers that follow, so a draw added or removed here changes
    // their shape too. The centre is on row 310 and the disc ends at row 356, clear of the sea.
    const int sunX = 120 + int(random.Unit() * 560), sunY = horizon - 70, sunR = 46;
    const Rgb sun = Mix(page.skyBottom, Rgb{255, 245, 210}, 0.7);
    // The square around the sun reaches three radii, 138 pixels, which is where the halo fades to
    // nothing. Stopping at the horizon keeps the glow off the sea.
    for (int y = sunY - 3 * sunR; y < horizon; ++y)
        for (int x = sunX - 3 * sunR; x <= sunX + 3 * sunR; ++x) {
            // The halo may cross the picture's sides: with the sun at 120 the square begins at
            // column -18. Such pixels must be skipped before the pixel array is indexed below.
            if (x < 0 || x >= w || y < 0)
                continue;
            const double d = std::sqrt(double((x - sunX) * (x - sunX) + (y - sunY) * (y - sunY)));
            // Indexes the pixel bytes directly, so the 3 must match the channel count given to the
            // picture above. The bytes are stored blue, green, red, hence the reversed order when
            // the colour is rebuilt.
            const std::uint8_t* p = &picture.pixels[(std::size_t(y) * w + x) * 3];
            const Rgb here{p[2], p[1], p[0]};
            // Three zones by distance from the centre: the full disc up to 45.5, a rim one pixel
            // wide weighted by how much of it the disc covers, and the halo. The halo's weight
            // falls with the square of the distance left: at 92 pixels it is 0.25 * 0.5 * 0.5,
            // about 0.06, and at 138 it is zero.
            if (d <= sunR - 0.5)
                picture.Set(x, y, sun);
            else if (d <= sunR + 0.5)
                picture.Set(x, y, Mix(here, sun, sunR + 0.5 - d));
            else if (d < 3.0 * sunR)
                picture.Set(x, y, Mix(here, sun, 0.25 * std::pow(1.0 - (d - sunR) / (2.0 * sunR), 2.0)));
        }
    // Two ranges of hills, their crest followed pixel by pixel and its edge
    // blended into what lies behind.
    for (int range = 0; range < 2; ++range) {
        // Each range draws five numbers in a fixed order: the height, two wave frequencies, then
        // two phases. Swapping declarations would hand the numbers to other variables and change
        // every background.
        const double a = 20 + random.Unit() * 30, f1 = 0.004 + random.Unit() * 0.006, f2 = 0.015 + random.Unit() * 0.01;
        const double p1 = random.Unit() * 6.28, p2 = random.Unit() * 6.28;
        // The far range stands 30 pixels higher than the near one, so it can show above it. It is
        // painted first and the near range covers its foot.
        const int base = horizon - (range == 0 ? 40 : 10);
        // The far range takes 45 percent of the colour at the bottom of the sky, which makes it
        // look hazy and distant.
        const Rgb colour = range == 0 ? Mix(page.hills, page.skyBottom, 0.45) : page.hills;
        for (int x = 0; x < w; ++x) {
            // A long wave gives the hills and a shorter one, 0.4 as strong, breaks up their line.
            // The first term runs from 0 to 2a, so the sum lies between -0.4a and 2.4a; with a at
            // 50 the crest rises at most 120 pixels above the base.
            const double v = a * (1.0 + std::sin(x * f1 + p1)) + 0.4 * a * std::sin(x * f2 + p2);
            const double crest = base - v;
            const int top = int(std::floor(crest));
            // Fills the column from the crest down to the horizon. Where the near range dips below
            // the horizon, as a crest at 385 would, the loop does not run and the column keeps
            // what was painted before.
            for (int y = top < 0 ? 0 : top; y < horizon; ++y) {
                if (y == top) {
                    const std::uint8_t* p = &picture.pixels[(std::size_t(y) * w + x) * 3];
                    // The crest's fraction tells how much of the top pixel the hill covers: a
                    // crest at 250.3 has its top at 250 and gives the hill a weight of 0.7, the
                    // rest staying as the background.
                    picture.Set(x, y, Mix(Rgb{p[2], p[1], p[0]}, colour, 1.0 - (crest - top)));
                } else {
                    picture.Set(x, y, colour);
                }
            }
        }
    }
    // The panel behind the widgets: a darker frame around a flat field.
    picture.Fill(page.px0, page.py0, page.px1, page.py1, Scale(page.skyTop, 0.45));
    // The field is inset by 4 pixels, so what is left of the darker fill beneath it forms the
    // frame.
    picture.Fill(page.px0 + 4, page.py0 + 4, page.px1 - 4, page.py1 - 4, Scale(page.skyTop, 0.7));
    return picture;
}

// Six button cells of cellW x cellH, two per row: disabled, disabled down,
// normal, hovered, down, down hovered (the order the widget's eight frames
// use with frames 1 and 3 skipped).
Picture MakeButtons(int cellW, int cellH, int textureW, int textureH)
{
    // Four bytes a pixel, for the alpha. The texture must hold two cells across and three down;
    // whatever the cells do not cover keeps the state the new picture started with.
    Picture picture(textureW, textureH, 4);
    // One colour per cell, in the order of the states named above. The lit half multiplies it by
    // 1.2, and the brightest channel, 190, then becomes 228, still within a byte.
    const Rgb fills[6] = {{58, 64, 76}, {44, 48, 58}, {40, 90, 150}, {70, 130, 190}, {25, 60, 110}, {45, 90, 150}};
    for (int cell = 0; cell < 6; ++cell) {
        // Cells run left to right, then down: cell 3, hovered, is in column 1 of row 1, so at 128,
        // 32 for cells of 128 x 32.
        const int x0 = (cell % 2) * cellW, y0 = (cell / 2) * cellH;
        const Rgb fill = fills[cell];
        // The three pressed states, which are shaded the other way round below. This list must
        // follow the cell order.
        const bool down = cell == 1 || cell == 4 || cell == 5;
        for (int y = 0; y < cellH; ++y) {
            for (int x = 0; x < cellW; ++x) {
                // Cut corners of 3 pixels.
                const int dx = x < 3 ? 3 - x : (x >= cellW - 3 ? x - (cellW - 4) : 0);
                const int dy = y < 3 ? 3 - y : (y >= cellH - 3 ? y - (cellH - 4) : 0);
                // Cuts each corner along a diagonal. On the first row, where dy is 3, three pixels
                // go; on the second, two; on the third, one. They are never set, so they keep the
                // picture's initial content.
                if (dx + dy > 3)
                    continue;
                // A border two pixels wide at half brightness, outside the lit and unlit halves.
                const bool border = x < 2 || y < 2 || x >= cellW - 2 || y >= cellH - 2;
                Rgb colour = border ? Scale(fill, 0.5) : fill;
                // The comparison is true for the upper half of a raised button and for the lower
                // half of a pressed one, so the light seems to move when the button goes down.
                if (!border && (y < cellH / 2) != down)
                    colour = Scale(fill, 1.2);
                picture.Set(x0 + x, y0 + y, colour, 255);
            }
        }
    }
    return picture;
}

// An island seen from above, 320 x 240 as the pages frame it: deep and
// shallow sea, a line of surf, a sand rim, grass and a forest heart; the
// outline follows from the island's name. Each band is flat, so the
// run-length picture stays small, and each edge is blended over about two
// pixels, so the outline reads smooth at the size it is shown.
double Smooth(double edge0, double edge1, double x)
{
    // The edges may be given in falling order: both differences are then negative and the result
    // runs from 1 below the lower edge to 0 above the higher one. MakeIsland uses this for the
    // bands inside the shore. The two edges must differ, or this divides by zero.
    double t = (x - edge0) / (edge1 - edge0);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    // The cubic has no slope at 0 and 1, so a blend starts and ends without a visible crease.
    return t * t * (3.0 - 2.0 * t);
}

Picture MakeIsland(const std::string& name)
{
    const int w = 320, h = 240;
    Picture picture(w, h, 3);
    // Seeded by the name alone: the same island always gets the same outline, and renaming it
    // gives another.
    Random random(Hash(name));
    double amplitude[4], phase[4];
    // Four waves shape the coast, each with its height and phase drawn in turn. For a Unit between
    // 0 and 1 the heights lie between 0.05 and 0.15.
    for (int k = 0; k < 4; ++k) {
        amplitude[k] = 0.05 + random.Unit() * 0.1;
        phase[k] = random.Unit() * 6.28;
    }
    const double cx = w / 2.0, cy = h / 2.0, radius = 88.0;
    const Rgb deep{18, 62, 112}, shallow{44, 128, 170}, surf{190, 225, 232}, sand{228, 208, 150};
    const Rgb grass{92, 160, 70}, forest{36, 96, 48};
    // Half the width of an edge in the normalised distance: one pixel.
    const double e = 1.0 / radius;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Dividing x by 1.25 makes the island wider than high: before the waves bend it, it
            // reaches 110 pixels to the sides and 88 up and down.
            const double ex = (x - cx) / 1.25, ey = y - cy;
            const double angle = std::atan2(ey, ex);
            // The waves go round the island 2, 3, 4 and 5 times. Whole numbers are needed for the
            // outline to close where the angle jumps from pi to -pi. With heights of at most 0.15
            // the sum stays at 0.4 or more, so the division below never meets zero.
            double edge = 1.0;
            for (int k = 0; k < 4; ++k)
                edge += amplitude[k] * std::sin((k + 2) * angle + phase[k]);
            // The distance from the centre measured against the shore in that direction: 1 is the
            // shoreline, 0 the centre. The bands below are therefore fixed fractions that all
            // follow the same coast.
            const double d = std::sqrt(ex * ex + ey * ey) / (radius * edge);
            // Colours are laid from the outside in, each covering the last within its limit. This
            // first blend rises with the distance because it adds the outer colour; the others
            // fall. At 0.95, for instance, surf and then sand cover the water fully, while grass,
            // which starts at 0.9, adds nothing, so the pixel is sand.
            Rgb colour = Mix(shallow, deep, Smooth(1.35 - e, 1.35 + e, d));
            colour = Mix(colour, surf, Smooth(1.08 + e, 1.08 - e, d));
            colour = Mix(colour, sand, Smooth(1.0 + e, 1.0 - e, d));
            colour = Mix(colour, grass, Smooth(0.9 + e, 0.9 - e, d));
            colour = Mix(colour, forest, Smooth(0.5 + e, 0.5 - e, d));
            picture.Set(x, y, colour);
        }
    }
    return picture;
}

// --- texts ---

struct Text {
    // Plain ASCII, since Widen turns each byte into one character. MakeLoc writes entries in table
    // order and does not look for repeated keys.
    const char* key;
    // Both languages must be present, as MakeLoc builds a string from the pointer. The text goes
    // between quotes as it stands, so it must hold no quote or real line break. The double
    // backslash in some texts leaves a backslash and an n in the file.
    const char16_t* english;
    const char16_t* french;
};

// One table feeds both language files, so a key cannot exist in one and be absent from the other.
// Where a message has numbered marks, both texts need the same ones.
const Text kTexts[] = {
    {"&MENU_TITLE", u"Tavo Island", u"Tavo Island"},
    {"&MENU_FREE_GAME", u"Free game", u"Partie libre"},
    {"&MENU_CAMPAIGN", u"Campaign", u"Campagne"},
    {"&MENU_LOAD_GAME", u"Load a game", u"Charger une partie"},
    {"&MENU_OPTIONS", u"Options", u"Options"},
    {"&MENU_CINEMATICS", u"Cinematics", u"Cinématiques"},
    {"&MENU_CREDITS", u"Credits", u"Crédits"},
    {"&MENU_QUIT", u"Quit", u"Quitter"},
    {"&MENU_START", u"Start", u"Commencer"},
    {"&MENU_BACK", u"Back", u"Retour"},
    {"&MENU_LOAD", u"Load", u"Charger"},
    {"&MENU_OK", u"OK", u"OK"},
    {"&MENU_EASY", u"Easy", u"Facile"},
    {"&MENU_MIDDLE", u"Medium", u"Moyen"},
    {"&MENU_HARD", u"Hard", u"Difficile"},
    {"&MENU_DIFFICULTY", u"Difficulty", u"Difficulté"},
    {"&MENU_FREE_GAME_TITLE", u"Choose an island", u"Choisissez une île"},
    {"&MENU_CAMPAIGN_TITLE", u"Choose a campaign", u"Choisissez une campagne"},
    {"&MENU_LOAD_GAME_TITLE", u"Saved games", u"Parties sauvegardées"},
    {"&MENU_OPTIONS_TITLE", u"Options", u"Options"},
    {"&MENU_MUSIC_VOLUME", u"Music volume", u"Volume de la musique"},
    {"&MENU_SOUND_VOLUME", u"Sound volume", u"Volume des sons"},
    {"&MENU_GAME_SPEED", u"Game speed", u"Vitesse du jeu"},
    {"&MENU_GRAPH_QUALITY", u"Detail quality", u"Qualité des détails"},
    {"&MENU_TEXTURE_QUALITY", u"Texture quality", u"Qualité des textures"},
    {"&MENU_SCREEN_SIZE", u"Screen size", u"Taille de l'écran"},
    {"&MENU_GRAPH_MIXING", u"3-D transform", u"Transformation 3D"},
    {"&MENU_MUSIC_MIXING", u"Sound mixing", u"Mixage du son"},
    {"&MENU_TEXTURE_DEPTH", u"Texture depth", u"Profondeur des textures"},
    {"&MENU_CINEMATICS_TITLE", u"Cinematics", u"Cinématiques"},
    {"&MENU_CREDITS_TITLE", u"Credits", u"Crédits"},
    {"&MENU_CREDITS_TEXT", u"Tavo Island<BR><BR>A dinosaur park on an island of your own.",
     u"Tavo Island<BR><BR>Un parc à dinosaures sur votre propre île."},
    {"&MENU_LOADING", u"Loading...", u"Chargement..."},
    {"&High", u"High", u"Haute"},
    {"&Medium", u"Medium", u"Moyenne"},
    {"&Low", u"Low", u"Basse"},
    {"&Auto", u"Automatic", u"Automatique"},
    {"&Hardware", u"Hardware", u"Matériel"},
    {"&Software", u"Software", u"Logiciel"},
    // The campaigns' texts (the scenario files name these keys).
    {"&CAMPAIGN_1_TITLE", u"First steps", u"Premiers pas"},
    {"&CAMPAIGN_1_DESC",
     u"Open the gates of a small park.\\nKeep your first visitors happy and your accounts in the black.",
     u"Ouvrez les portes d'un petit parc.\\nGardez vos premiers visiteurs heureux et vos comptes en positif."},
    {"&CAMPAIGN_1_END", u"Your first park is a success.", u"Votre premier parc est un succès."},
    {"&CAMPAIGN_1_VIDEO", u"First steps", u"Premiers pas"},
    {"&CAMPAIGN_2_TITLE", u"Giants in the park", u"Des géants dans le parc"},
    {"&CAMPAIGN_2_DESC", u"Fence in your first dinosaurs and show them to the crowds.",
     u"Enclos vos premiers dinosaures et montrez-les à la foule."},
    {"&CAMPAIGN_2_END", u"The crowds have come to see your giants.", u"La foule est venue voir vos géants."},
    {"&CAMPAIGN_2_VIDEO", u"Giants in the park", u"Des géants dans le parc"},
    {"&CAMPAIGN_3_TITLE", u"Tavo Island", u"Tavo Island"},
    {"&CAMPAIGN_3_DESC", u"Run the whole island: laboratory, shows and happy visitors.",
     u"Gérez toute l'île : laboratoire, spectacles et visiteurs heureux."},
    {"&CAMPAIGN_3_END", u"Tavo Island is the finest park in the world.",
     u"Tavo Island est le plus beau parc du monde."},
    {"&CAMPAIGN_3_VIDEO", u"Tavo Island", u"Tavo Island"},
    // The application's messages about the player's files; "%1" and "%2"
    // stand for a file's name and the cause.
    {"&MESSAGE_DISK_FULL", u"the disk is full", u"le disque est plein"},
    {"&MESSAGE_READ_ONLY", u"the folder is read-only", u"le dossier est en lecture seule"},
    {"&MESSAGE_NO_FOLDER", u"its folder is missing", u"son dossier est absent"},
    {"&MESSAGE_FOLDER_IN_THE_WAY", u"a folder of that name is in the way", u"un dossier du même nom est à sa place"},
    {"&MESSAGE_DISK_ERROR", u"the disk could not be read or written", u"le disque n'a pas pu être lu ou écrit"},
    {"&MESSAGE_SYSTEM_ERROR", u"the system refused it (%1)", u"le système l'a refusé (%1)"},
    {"&MESSAGE_KEPT_UNREAD", u"the file could not be read when the game started and is kept as it is",
     u"le fichier n'a pas pu être lu au lancement du jeu et il est conservé tel quel"},
    {"&MESSAGE_SAVE_NOT_WRITTEN", u"The game could not be saved to %1: %2. The previous save is unchanged.",
     u"La partie n'a pas pu être sauvegardée dans %1 : %2. La sauvegarde précédente est intacte."},
    {"&MESSAGE_PARK_NOT_WRITTEN", u"The park could not be written to %1. The previous save is unchanged.",
     u"Le parc n'a pas pu être écrit dans %1. La sauvegarde précédente est intacte."},
    {"&MESSAGE_COPY_NOT_WRITTEN",
     u"The game was saved, but its restart point could not be written to %1: %2. A failed mission would start "
     u"again from an older point.",
     u"La partie est sauvegardée, mais son point de reprise n'a pas pu être écrit dans %1 : %2. Une mission "
     u"échouée reprendrait à un point plus ancien."},
    {"&MESSAGE_SAVE_NOT_READ", u"The save %1 could not be read: %2.", u"La sauvegarde %1 n'a pas pu être lue : %2."},
    {"&MESSAGE_SAVE_NOT_FILE", u"%1 is not a regular file and cannot be a save.",
     u"%1 n'est pas un fichier ordinaire et ne peut pas être une sauvegarde."},
    {"&MESSAGE_SAVE_TOO_LARGE", u"%1 is too large to be a save of this game.",
     u"%1 est trop grand pour être une sauvegarde de ce jeu."},
    {"&MESSAGE_SAVE_NEWER", u"The save %1 was made by a newer version of the game and cannot be loaded.",
     u"La sauvegarde %1 a été faite par une version plus récente du jeu et ne peut pas être chargée."},
    {"&MESSAGE_SAVE_DAMAGED", u"The save %1 is damaged and was not loaded.",
     u"La sauvegarde %1 est endommagée et n'a pas été chargée."},
    {"&MESSAGE_SETTINGS_NOT_WRITTEN",
     u"Your settings could not be written to %1: %2. The file keeps the settings it had.",
     u"Vos réglages n'ont pas pu être écrits dans %1 : %2. Le fichier garde les réglages qu'il avait."},
    {"&MESSAGE_PROGRESS_NOT_WRITTEN",
     u"Your campaign progress could not be written to %1: %2. The new campaign stays open until you quit.",
     u"Votre progression n'a pas pu être écrite dans %1 : %2. La nouvelle campagne reste ouverte jusqu'à "
     u"ce que vous quittiez."},
    {"&MESSAGE_PROGRESS_NOT_READ",
     u"Your campaign progress %1 is there but cannot be read. It is kept as it is; only the first campaign is "
     u"open.",
     u"Votre progression %1 existe mais ne peut pas être lue. Elle est conservée telle quelle ; seule la "
     u"première campagne est ouverte."},
    {"&MESSAGE_PROGRESS_KEPT_ASIDE",
     u"Your campaign progress %1 was damaged. It is kept as %2, and the progress begins again with the first "
     u"campaign: the campaigns you open from now on are kept.",
     u"Votre progression %1 était endommagée. Elle est conservée sous le nom %2, et la progression reprend à la "
     u"première campagne : les campagnes que vous ouvrirez désormais seront conservées."},
    {"&MESSAGE_PROGRESS_KEPT_ASIDE_NOT_MADE",
     u"Your campaign progress %1 was damaged and is kept as %2. A new one could not be made: %3. Only the first "
     u"campaign is open, and the campaigns you open may stay open only until you quit.",
     u"Votre progression %1 était endommagée ; elle est conservée sous le nom %2. Une nouvelle n'a pas pu être "
     u"créée : %3. Seule la première campagne est ouverte ; celles que vous ouvrez risquent de ne l'être que "
     u"jusqu'à ce que vous quittiez."},
    {"&MESSAGE_PROGRESS_NOT_KEPT_ASIDE",
     u"Your campaign progress %1 is damaged and could not be moved aside: %2. It is kept as it is and never "
     u"written over; only the first campaign is open, and the campaigns you open stay open only until you quit.",
     u"Votre progression %1 est endommagée et n'a pas pu être mise de côté : %2. Elle est conservée telle "
     u"quelle, jamais écrasée ; seule la première campagne est ouverte, et celles que vous ouvrez ne le restent "
     u"que jusqu'à ce que vous quittiez."},
    {"&MESSAGE_PROGRESS_NAMES_TAKEN",
     u"Your campaign progress %1 is damaged and cannot be moved aside: the damaged files kept before take every "
     u"name from %2 to %3. It is kept as it is; until you remove those you no longer need, the campaigns you open "
     u"stay open only until you quit.",
     u"Votre progression %1 est endommagée et ne peut pas être mise de côté : les fichiers endommagés déjà "
     u"conservés occupent tous les noms, de %2 à %3. Elle reste telle quelle ; tant que vous n'en supprimez pas, "
     u"les campagnes ouvertes ne le restent que jusqu'à ce que vous quittiez."},
    {"&MESSAGE_KEPT_DAMAGED",
     u"the file was found damaged when the game started and could not be moved aside, so it is kept as it is",
     u"le fichier était endommagé au lancement du jeu et n'a pas pu être mis de côté ; il est conservé tel quel"},
    {"&MESSAGE_KEPT_DAMAGED_NAMES_TAKEN",
     u"the file was found damaged when the game started and is kept as it is: the damaged files kept before take "
     u"every name up to %1",
     u"le fichier était endommagé au lancement du jeu et il est conservé tel quel : les fichiers endommagés déjà "
     u"conservés occupent tous les noms jusqu'à %1"},
    {"&MESSAGE_SYSTEM_ERROR_NUMBER", u"the system refused it (error %1)", u"le système l'a refusé (erreur %1)"},
    {"&MESSAGE_NO_RESTART_POINT",
     u"The mission cannot start again: this park kept no restart point of its own. The park goes on as it is.",
     u"La mission ne peut pas reprendre : ce parc n'a gardé aucun point de reprise qui lui soit propre. Le parc "
     u"continue tel quel."},
    {"&MESSAGE_ISLAND_DAMAGED", u"The island cannot be opened: the file %1 %2. Nothing was written.",
     u"L'île ne peut pas être ouverte : le fichier %1 %2. Rien n'a été écrit."},
    {"&MESSAGE_PROGRESS_NOT_MADE",
     u"Your campaign progress file %1 could not be made: %2. The campaigns you open may stay open only until you "
     u"quit.",
     u"Votre fichier de progression %1 n'a pas pu être créé : %2. Les campagnes que vous ouvrez risquent de ne "
     u"rester ouvertes que jusqu'à ce que vous quittiez."},
    {"&MESSAGE_RESTART_POINT_NOT_COPIED",
     u"The save was loaded, but its restart point could not be copied to %1: %2. A failed mission still starts "
     u"again from it until you quit.",
     u"La sauvegarde est chargée, mais son point de reprise n'a pas pu être copié dans %1 : %2. Une mission "
     u"échouée reprend encore à ce point jusqu'à ce que vous quittiez."},
    // What is wrong with a damaged data file ("the file X" + the fault).
    {"&FILE_FAULT_MISSING", u"is missing or cannot be read", u"est absent ou illisible"},
    {"&FILE_FAULT_EMPTY", u"is empty", u"est vide"},
    {"&FILE_FAULT_CUT_SHORT", u"is cut short", u"est tronqué"},
    {"&FILE_FAULT_WRONG_SIZE", u"does not have the size of its kind", u"n'a pas la taille attendue"},
    {"&FILE_FAULT_BAD_CONTENT", u"does not hold what it should", u"ne contient pas ce qu'il devrait"},
    {"&FILE_FAULT_TOO_LARGE", u"is too large for its kind", u"est trop grand pour son type"},
    // The same faults said of a video: in French the words agree with
    // "vidéo", a feminine noun.
    {"&VIDEO_FAULT_MISSING", u"is missing or cannot be read", u"est absente ou illisible"},
    {"&VIDEO_FAULT_EMPTY", u"is empty", u"est vide"},
    {"&VIDEO_FAULT_CUT_SHORT", u"is cut short", u"est tronquée"},
    {"&VIDEO_FAULT_WRONG_SIZE", u"does not have the size of its kind", u"n'a pas la taille attendue"},
    {"&VIDEO_FAULT_BAD_CONTENT", u"does not hold what it should", u"ne contient pas ce qu'elle devrait"},
    {"&VIDEO_FAULT_TOO_LARGE", u"is too large for its kind", u"est trop grande pour son type"},
    // A file the game cannot start without ("the file X" + the fault), and a
    // menu picture that did not load (the fault follows the name too).
    {"&MESSAGE_FILE_REQUIRED", u"The game cannot be played without the file %1, which %2.",
     u"Le jeu ne peut pas être joué sans le fichier %1, qui %2."},
    {"&MESSAGE_PICTURE_NOT_LOADED", u"The file %1 %2: the page is shown without its picture.",
     u"Le fichier %1 %2 : la page s'affiche sans son image."},
    // A video that could not be played (its name, then what is wrong with it).
    {"&MESSAGE_VIDEO_NOT_PLAYED", u"The video %1 %2: it is not played.", u"La vidéo %1 %2 : elle n'est pas lue."},
    // The islands' names (the key is the first field of each island file).
    {"&ISLAND_ISL01", u"Tavo Island", u"Île de Tavo"},
};

void AppendUtf16(std::vector<std::uint8_t>& out, const std::u16string& text)
{
    // Writes each unit low byte first, as the mark at the head of the file announces: é, 00E9,
    // becomes E9 00. A character that takes two units needs no special care, its units simply
    // follow each other.
    for (char16_t c : text) {
        out.push_back(std::uint8_t(c & 0xFF));
        out.push_back(std::uint8_t(c >> 8));
    }
}

// Lets the narrow keys be joined to 16-bit text. The pointer must not be null. The cast to
// unsigned char stops a byte such as E9 from turning into FFE9 where char is signed.
std::u16string Widen(const char* text)
{
    std::u16string out;
    for (const char* p = text; *p; ++p)
        out.push_back(char16_t(static_cast<unsigned char>(*p)));
    return out;
}

// Builds a whole text file in memory: the byte order mark, a version line, then three lines for
// each entry, with Windows line ends. The caller writes the bytes unchanged.
std::vector<std::uint8_t> MakeLoc(bool french)
{
    // The UTF-16 byte order mark for low byte first; it has to agree with AppendUtf16.
    std::vector<std::uint8_t> out{0xFF, 0xFE};
    AppendUtf16(out, u"FILE_VERSION=\"3\"\r\n");
    for (const Text& text : kTexts) {
        AppendUtf16(out, u"FIELD_ID=\"" + Widen(text.key) + u"\"\r\n");
        // The explicit string is needed because two bare pointers cannot be added.
        AppendUtf16(out, u"TEXT=\"" + std::u16string(french ? text.french : text.english) + u"\"\r\n");
        // A fixed value rather than the current day, so that two runs give identical files.
        AppendUtf16(out, u"LAST_MODIFIED=\"2026-12-14\"\r\n");
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // A result of zero or more is the exit code and ends the program here, before anything is
    // written; a negative one lets it go on.
    if (const int end = ToolCheckArguments(argc, argv,
                                           "usage: menugen [folder]\n  writes the menu's and the park screen's "
                                           "pictures and texts (default data/overlay)\n",
                                           1);
        end >= 0)
        return end;
    const std::filesystem::path folder = argc > 1 ? argv[1] : "data/overlay";
    bool ok = true;
    // Counts through all the backgrounds, the loading picture included. Inserting a page in the
    // table changes the seed, and so the sun and hills, of every picture after it.
    std::uint32_t seed = 1;
    for (const Page& page : kPages) {
        // The multiplier spreads the small counts over the 32-bit range. It is odd, so different
        // counts stay different when the product wraps: 1 gives 2654435761 and 2 gives 1013904226.
        const std::vector<std::uint8_t> bytes = EncodeTga(MakeBackground(page, seed++ * 2654435761u));
        // The write stands before the "&& ok" so that it runs even after an earlier failure. The
        // other way round, one failed file would keep all later ones from being written.
        ok = ToolWriteFile(folder / page.file, bytes.data(), bytes.size()) && ok;
    }
    // The picture shown in full screen while a park loads.
    const Page loading = {
        "textures/loading_800x600.tga", {10, 25, 50}, {70, 100, 140}, {10, 35, 65}, {25, 55, 35}, 250, 500, 550, 530};
    const std::vector<std::uint8_t> loadingBytes = EncodeTga(MakeBackground(loading, seed++ * 2654435761u));
    ok = ToolWriteFile(folder / loading.file, loadingBytes.data(), loadingBytes.size()) && ok;
    // Two cells across fill the 256 pixels; three down take 96 of the 128 rows and leave the last
    // 32 unused.
    const std::vector<std::uint8_t> buttons = EncodeTga(MakeButtons(128, 32, 256, 128));
    ok = ToolWriteFile(folder / "menu_button.tga", buttons.data(), buttons.size()) && ok;
    // The list lines use the same states and layout as the buttons, only with cells twice as wide.
    const std::vector<std::uint8_t> lines = EncodeTga(MakeButtons(256, 32, 512, 128));
    ok = ToolWriteFile(folder / "menu_list_button.tga", lines.data(), lines.size()) && ok;
    // The islands of the free game (data/design/landscape/islandlist.ini).
    for (const char* island : {"isl01"}) {
        // The name is both the seed of the outline and part of the file's name, so its spelling
        // matters twice.
        const std::vector<std::uint8_t> bytes = EncodeTga(MakeIsland(island));
        ok = ToolWriteFile(folder / (std::string("menu_island_") + island + ".tga"), bytes.data(), bytes.size()) && ok;
    }
    const std::vector<std::uint8_t> english = MakeLoc(false), french = MakeLoc(true);
    ok = ToolWriteFile(folder / "MenuEng.loc", english.data(), english.size()) && ok;
    ok = ToolWriteFile(folder / "MenuFra.loc", french.data(), french.size()) && ok;
    // The park screen's panels and buttons.
    ok = WriteParkHud(folder) && ok;
    // One failed file is enough for an exit code of 1, though the others have still been tried.
    return ok ? 0 : 1;
}
