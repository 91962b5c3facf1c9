/*
 * Turns an English key into the text for a language. Each row holds a key and one column per
 * language, and Pick chooses the column, with English as the fallback. Callers either ask a named
 * accessor and give the language themselves, or hand a key to LocalizeString, which uses the
 * current language and searches the tables in turn. The current language is read from the device
 * on first use and kept until SwitchLanguage replaces it. A key that no searched table knows comes
 * back unchanged, so a lookup always yields some text.
 */
#include "localization/LocalizationStrings.h"

namespace zem {

namespace {

// One row of the table. A null column is answered in English; "" is an empty text (the part a
// language carries in another entry of the same line).
struct Entry {
    // Compared whole and with case, so a caller's text must match it to the letter, punctuation
    // included. It is an identifier and is not shown itself when the row is found.
    const char* key;
    // Must not be null: Pick falls back on it and builds a string from it. It may differ from the
    // key, in wording, in case or by bold tags.
    const char* en;
    // Null and "" differ here and in the columns after it: null gives the English text, "" shows
    // nothing.
    const char* fr;
    const char* de;
    const char* no;
    const char* sc;  // Simplified Chinese
    const char* tc;  // Traditional Chinese
};

// clang-format off
constexpr Entry kStart{"START", "START", nullptr, nullptr, nullptr, "开始", "開始"};
// German has no column of its own here, so Pick(kLevel, German) finds null in `de` and answers
// "LEVEL".
constexpr Entry kLevel{"LEVEL", "LEVEL", "NIVEAU", nullptr, "NIVÅ", "关卡", "關卡"};
// The columns are filled by position, in the order key, en, fr, de, no, sc, tc. A forgotten value
// shifts the later ones by one language and still compiles, as the last column then becomes null.
constexpr Entry kDeleteProgress{"DELETE PROGRESS", "DELETE PROGRESS", "SUPPRIMER LA PROGRESSION",
    "FORTSCHRITT ZURÜCKSETZEN", "SLETT FREMGANG", "重置进度", "重置進度"};
// Both Chinese columns are written out although they are equal: a null in one of them would be
// answered in English, not in the other script.
constexpr Entry kSwipe{"SWIPE", "SWIPE", "GLISSER", nullptr, "SKYV", "滑屏", "滑屏"};
constexpr Entry kChallengeMode{"CHALLENGE MODE", "CHALLENGE MODE", "DÉFI DE MODE", nullptr,
    "UTFORDRINGSMODUS", "挑战模式", "挑戰模式"};
constexpr Entry kStage{"STAGE", "STAGE", "ÉTAPE", "STUFE", "STADIUM", "阶段", "階段"};
// The colon belongs to the key, so "BEST" alone does not match this row. German and Norwegian show
// the English text.
constexpr Entry kBest{"BEST:", "BEST:", "MEILLEUR:", nullptr, nullptr, "最佳:", "最佳:"};
// In Chinese the whole dedication is one phrase; the family line is then empty.
constexpr Entry kDedicatedTo{"DEDICATED TO", "DEDICATED TO", "DÉDIÉ À", "GEWIDMET", "DEDIKERT TIL",
    "献给我可爱的家庭", "獻給我可愛的家庭"};
// The Chinese columns are "" and not null. With null, Pick would put the English "MY LOVELY
// FAMILY" under a Chinese dedication that already names the family.
constexpr Entry kMyLovelyFamily{"MY LOVELY FAMILY", "MY LOVELY FAMILY", "MA BELLE FAMILLE",
    "MEINER WUNDERVOLLEN FAMILIE", "MIN HERLIGE FAMILIE", "", ""};
// This row and the rows for level design, graphics and code are also joined into the credits'
// roles text in LocalizeString, so a change here shows there as well.
constexpr Entry kGameDesign{"GAME DESIGN", "GAME DESIGN", nullptr, nullptr, "SPILL DESIGN",
    "游戏设计", "遊戲設計"};
constexpr Entry kLevelDesign{"LEVEL DESIGN", "LEVEL DESIGN", nullptr, nullptr, "NIVÅ DESIGN",
    "关卡设计", "關卡設計"};
// The key and the English text differ: "GRAPHICS" is answered with "GRAPHIC DESIGN", in French and
// German too, as their columns are null.
constexpr Entry kGraphics{"GRAPHICS", "GRAPHIC DESIGN", nullptr, nullptr, "GRAFIKK DESIGN",
    "图像设计", "圖像設計"};
constexpr Entry kCode{"CODE", "CODE", nullptr, nullptr, "KODE", "编码", "編碼"};
constexpr Entry kSound{"SOUND", "SOUND", "SON", nullptr, "LYD", "声效", "聲效"};
constexpr Entry kMusic{"MUSIC", "MUSIC", "MUSIQUE", "MUSIK", "MUSIKK", "音乐", "音樂"};
// The ampersand is part of the key; the French and Norwegian texts spell the word out.
constexpr Entry kTestersAndSupporters{"TESTERS & SUPPORTERS", "TESTERS & SUPPORTERS",
    "TESTEURS ET SUPPORTEURS", "TESTER & SUPPORTER", "TESTERE OG STØTTESPILLERE",
    "测试员和支持者", "測試員和支持者"};
constexpr Entry kSpecialThanksTo{"SPECIAL THANKS TO", "SPECIAL THANKS TO", "MERCI SPÉCIAL À",
    "BESONDERER DANK AN", "SPESIELL TAKK TIL", "特别感谢", "特別感謝"};
// The key is plain text while several columns carry <b> tags. A caller passes the sentence without
// tags and must be ready to show bold markup in the answer.
constexpr Entry kFamilySupport{"my lovely family for their unconditional support",
    "my lovely <b>family</b> for their unconditional support",
    "ma belle <b>famille</b> pour leur soutien inconditionnel",
    "meine wundervolle <b>Familie</b> für ihre bedingungslose Unterstützung",
    "min herlige <b>familie</b> for ukondisjonell støtte",
    "我可爱的家人无条件支持", "我可愛的家人無條件支持"};
constexpr Entry kAnd{"and...", "and...", "et...", "und...", "og...", "还有。。。", "還有"};
// French says the whole thank-you line with "YOU"; its other two parts are empty.
constexpr Entry kThank{"Thank", "THANK", "", "DANK", "TAKK TIL ", "谢谢", "謝謝"};
// The middle part of the thank-you line. It carries the bold tags itself, so the line can be
// joined from its parts without adding markup.
constexpr Entry kYou{"YOU", "<b>YOU</b>", "<b>MERCI D'AVOIR JOUÉ</b>", "<b>DIR</b>", "<b>DEG</b>",
    "<b>你</b>", "<b>你</b>"};
// The key is in lower case and the English text in capitals. "FOR PLAYING" does not match this
// row, since keys are compared with case.
constexpr Entry kForPlaying{"for playing", "FOR PLAYING", "", "FÜR'S SPIELEN", "FOR AT DU SPILTE",
    "参与游戏", "參與遊戲"};

// The credits' acknowledgements and rights line. German keeps the English rights line.
constexpr Entry kThanksTutorialAuthor{"every tutorial author who shares what they know",
    "every <b>tutorial author</b> who shares what they know",
    "chaque <b>auteur de tutoriel</b> qui partage son savoir",
    "jedem <b>Tutorial-Autor</b>, der sein Wissen teilt",
    "hver <b>forfatter av veiledninger</b> som deler det de kan",
    "每一位乐于分享的<b>教程作者</b>", "每一位樂於分享的<b>教程作者</b>"};
// The name is part of the key and stands in each column, inside bold tags there. Rewording the key
// means changing the callers that pass it.
constexpr Entry kThanksFontDesigner{"Johan Aakerlund for the Comfortaa font",
    "<b>Johan Aakerlund</b> for the Comfortaa font",
    "<b>Johan Aakerlund</b> pour la police Comfortaa",
    "<b>Johan Aakerlund</b> für die Schrift Comfortaa",
    "<b>Johan Aakerlund</b> for skrifttypen Comfortaa",
    "<b>Johan Aakerlund</b> 设计的 Comfortaa 字体",
    "<b>Johan Aakerlund</b> 設計的 Comfortaa 字體"};
// Written so that both Chinese scripts read the same.
constexpr Entry kThanksGameEngine{"SDL, Bullet and OpenAL Soft for the engine underneath",
    "<b>SDL</b>, <b>Bullet</b> and <b>OpenAL Soft</b> for the engine underneath",
    "<b>SDL</b>, <b>Bullet</b> et <b>OpenAL Soft</b> pour les fondations du moteur",
    "<b>SDL</b>, <b>Bullet</b> und <b>OpenAL Soft</b> für das Fundament der Engine",
    "<b>SDL</b>, <b>Bullet</b> og <b>OpenAL Soft</b> for motorens fundament",
    "<b>SDL</b>、<b>Bullet</b> 和 <b>OpenAL Soft</b> 的引擎基石",
    "<b>SDL</b>、<b>Bullet</b> 和 <b>OpenAL Soft</b> 的引擎基石"};
constexpr Entry kAllRightsReserved{"ALL RIGHTS RESERVED", "ALL RIGHTS RESERVED",
    "TOUS DROITS RÉSERVÉS", nullptr, "ALLE RETTIGHETER FORBEHOLDT", "版权所有", "版權所有"};
// The lessons of the levels that bring in a tile: a title and one or two sentences each, shown
// in a tutorial dialog (the level file's "tutorial" lines name them). Keys are the English
// wording.
constexpr Entry kLessons[] = {
    {"CRACKED FIELDS", "CRACKED FIELDS", "DALLES FÊLÉES", "RISSIGE FELDER", "SPRUKNE FELT",
        "裂纹地块", "裂紋地塊"},
    {"A cracked field carries you once: step off it and it breaks behind you.",
        "A cracked field carries you once: step off it and it breaks behind you.",
        "Une dalle fêlée ne te porte qu'une fois : quand tu la quittes, elle se brise derrière toi.",
        "Ein rissiges Feld trägt dich nur einmal: Sobald du es verlässt, zerbricht es hinter dir.",
        "Et sprukket felt bærer deg bare én gang: når du går av det, brister det bak deg.",
        "裂纹地块只能承载你一次：你一离开，它就会在身后碎裂。",
        "裂紋地塊只能承載你一次：你一離開，它就會在身後碎裂。"},
    {"SWITCHERS", "SWITCHERS", "AIGUILLAGES", "WECHSLER", "BYTTERE", "交换块", "交換塊"},
    {"A switcher swaps the field behind you with the field ahead. With only one of them there, "
        "it is lifted over to the other side.",
        "A switcher swaps the field behind you with the field ahead. With only one of them there, "
        "it is lifted over to the other side.",
        "Un aiguillage échange la dalle derrière toi avec celle de devant. S'il n'y en a qu'une, "
        "elle passe de l'autre côté.",
        "Ein Wechsler tauscht das Feld hinter dir mit dem Feld vor dir. Ist nur eines da, wird es "
        "auf die andere Seite gehoben.",
        "En bytter bytter feltet bak deg med feltet foran. Finnes bare ett av dem, løftes det over "
        "til den andre siden.",
        "交换块会把你身后的地块和前方的地块对调。只有一边有地块时，它会被移到另一边。",
        "交換塊會把你身後的地塊和前方的地塊對調。只有一邊有地塊時，它會被移到另一邊。"},
    {"TRAMPOLINES", "TRAMPOLINES", "TREMPLINS", "TRAMPOLINE", "TRAMPOLINER", "蹦床", "彈跳床"},
    {"A trampoline throws you on over the next field, the way you came in.",
        "A trampoline throws you on over the next field, the way you came in.",
        "Un tremplin te projette par-dessus la dalle suivante, dans le sens où tu es arrivé.",
        "Ein Trampolin wirft dich in deiner Richtung weiter, über das nächste Feld hinweg.",
        "En trampoline kaster deg videre over neste felt, samme vei som du kom.",
        "蹦床会沿着你前进的方向，把你弹过下一个地块。",
        "彈跳床會沿著你前進的方向，把你彈過下一個地塊。"},
    {"PORTALS", "PORTALS", "PORTAILS", "PORTALE", "PORTALER", "传送门", "傳送門"},
    {"In at one portal, out of its partner, and one field on the same way.",
        "In at one portal, out of its partner, and one field on the same way.",
        "Entre dans un portail, ressors par son jumeau et avance d'une dalle dans le même sens.",
        "Hinein in ein Portal, heraus aus seinem Partner und ein Feld weiter in dieselbe Richtung.",
        "Inn i én portal, ut av partneren, og ett felt videre samme vei.",
        "从一个传送门进入，从它的搭档出来，再沿同一方向前进一格。",
        "從一個傳送門進入，從它的搭檔出來，再沿同一方向前進一格。"},
    {"TURNABOUT", "TURNABOUT", "DEMI-TOUR", "KEHRTWENDE", "HELOMVENDING", "掉头", "掉頭"},
    {"This portal's partner sends you back out the way you came.",
        "This portal's partner sends you back out the way you came.",
        "Le jumeau de ce portail te renvoie dans le sens d'où tu viens.",
        "Der Partner dieses Portals schickt dich in die Richtung zurück, aus der du kamst.",
        "Partneren til denne portalen sender deg ut igjen samme vei som du kom.",
        "这个传送门的搭档会把你朝来时的方向送回去。",
        "這個傳送門的搭檔會把你朝來時的方向送回去。"},
    {"ICE", "ICE", "GLACE", "EIS", "IS", "冰面", "冰面"},
    {"Ice carries you across the gap to the first field in line, and you roll one field on.",
        "Ice carries you across the gap to the first field in line, and you roll one field on.",
        "La glace te fait glisser jusqu'à la première dalle en ligne, puis tu roules d'une dalle "
        "de plus.",
        "Eis trägt dich über die Lücke bis zum ersten Feld in der Reihe, dann rollst du ein Feld "
        "weiter.",
        "Isen bærer deg over gapet til første felt på linjen, og du ruller ett felt videre.",
        "冰面会带你滑过空隙，到达同一直线上的第一个地块，然后再滚一格。",
        "冰面會帶你滑過空隙，到達同一直線上的第一個地塊，然後再滾一格。"},
    {"MAGNETS", "MAGNETS", "AIMANTS", "MAGNETE", "MAGNETER", "磁铁", "磁鐵"},
    {"A magnet pulls the first field in line up to you, with whatever stands on it.",
        "A magnet pulls the first field in line up to you, with whatever stands on it.",
        "Un aimant attire jusqu'à toi la première dalle en ligne, avec ce qui se trouve dessus.",
        "Ein Magnet zieht das erste Feld in der Reihe zu dir heran, samt allem, was darauf steht.",
        "En magnet trekker det første feltet på linjen inntil deg, med alt som står på det.",
        "磁铁会把同一直线上的第一个地块连同上面的东西拉到你面前。",
        "磁鐵會把同一直線上的第一個地塊連同上面的東西拉到你面前。"},
    {"MOVERS", "MOVERS", "DALLES MOBILES", "ROLLFELDER", "RULLEFELT", "移动块", "移動塊"},
    {"A mover rolls on into open water with you on board. It never comes back.",
        "A mover rolls on into open water with you on board. It never comes back.",
        "Une dalle mobile avance dans l'eau libre avec toi dessus. Elle ne revient jamais.",
        "Ein Rollfeld rollt mit dir an Bord ins offene Wasser weiter. Es kommt nie zurück.",
        "Et rullefelt ruller videre ut i åpent vann med deg om bord. Det kommer aldri tilbake.",
        "移动块会载着你滚向前方的空处，而且再也不会回来。",
        "移動塊會載著你滾向前方的空處，而且再也不會回來。"},
    {"PUSH FIELDS", "PUSH FIELDS", "DALLES POUSSOIRS", "SCHUBFELDER", "SKYVEFELT", "推动块",
        "推動塊"},
    {"A push field shoves you on along its row and breaks behind you. Step onto it from above "
        "or below and it gives way.",
        "A push field shoves you on along its row and breaks behind you. Step onto it from above "
        "or below and it gives way.",
        "Une dalle poussoir te pousse le long de sa rangée et se brise derrière toi. Si tu y "
        "montes par le haut ou le bas, elle cède.",
        "Ein Schubfeld schiebt dich entlang seiner Reihe weiter und zerbricht hinter dir. "
        "Betrittst du es von oben oder unten, gibt es nach.",
        "Et skyvefelt dytter deg videre langs raden og brister bak deg. Går du på det ovenfra "
        "eller nedenfra, gir det etter.",
        "推动块会沿着它所在的一行把你推走，并在身后碎裂。从上方或下方踩上去，它会塌陷。",
        "推動塊會沿著它所在的一行把你推走，並在身後碎裂。從上方或下方踩上去，它會塌陷。"},
    {"SKILLS", "SKILLS", "TALENTS", "FÄHIGKEITEN", "FERDIGHETER", "技能", "技能"},
    {"Collect the upgrade and the pale fields become ground, here and in every level, for good.",
        "Collect the upgrade and the pale fields become ground, here and in every level, for good.",
        "Ramasse l'amélioration et les dalles pâles deviennent solides, ici et dans tous les "
        "niveaux, pour de bon.",
        "Hol dir das Upgrade, und die blassen Felder werden fester Boden, hier und in jedem "
        "Level, für immer.",
        "Ta oppgraderingen, så blir de bleke feltene fast grunn, her og i alle nivåer, for godt.",
        "拿到升级后，浅色的地块就会变成实地——在这里和所有关卡中永久有效。",
        "拿到升級後，淺色的地塊就會變成實地——在這裡和所有關卡中永久有效。"},
    {"HEAVY BLOCKS", "HEAVY BLOCKS", "BLOCS LOURDS", "SCHWERE BLÖCKE", "TUNGE BLOKKER", "重块",
        "重塊"},
    {"Walk into a heavy block to push it. The field it lands on becomes a trampoline; over "
        "water it sinks.",
        "Walk into a heavy block to push it. The field it lands on becomes a trampoline; over "
        "water it sinks.",
        "Avance contre un bloc lourd pour le pousser. La dalle où il tombe devient un tremplin ; "
        "au-dessus de l'eau, il coule.",
        "Lauf gegen einen schweren Block, um ihn zu schieben. Das Feld, auf dem er landet, wird "
        "zum Trampolin; über Wasser versinkt er.",
        "Gå inn i en tung blokk for å dytte den. Feltet den lander på blir en trampoline; over "
        "vann synker den.",
        "走向重块就能推动它。它落在哪个地块上，哪里就变成蹦床；落进水里就会沉没。",
        "走向重塊就能推動它。它落在哪個地塊上，哪裡就變成彈跳床；落進水裡就會沉沒。"},
    {"MULTI FIELDS", "MULTI FIELDS", "DALLES DOUBLES", "WENDEFELDER", "SNUFELT", "翻转块",
        "翻轉塊"},
    {"A multi field turns over each time you leave it. Its other side may be another tile.",
        "A multi field turns over each time you leave it. Its other side may be another tile.",
        "Une dalle double se retourne chaque fois que tu la quittes. Son autre face peut être "
        "une autre dalle.",
        "Ein Wendefeld dreht sich jedes Mal um, wenn du es verlässt. Seine andere Seite kann ein "
        "anderes Feld sein.",
        "Et snufelt snur seg hver gang du går av det. Den andre siden kan være et annet felt.",
        "每次你离开翻转块，它都会翻过来。它的另一面可能是别的地块。",
        "每次你離開翻轉塊，它都會翻過來。它的另一面可能是別的地塊。"},
    {"FIELDS FROM THE SKY", "FIELDS FROM THE SKY", "DALLES DU CIEL", "FELDER VOM HIMMEL",
        "FELT FRA HIMMELEN", "天降地块", "天降地塊"},
    {"Step on the marked field and the waiting fields come down to build the way on.",
        "Step on the marked field and the waiting fields come down to build the way on.",
        "Marche sur la dalle marquée et les dalles qui attendent descendent pour former le "
        "chemin.",
        "Tritt auf das markierte Feld, und die wartenden Felder kommen herab und bauen den Weg.",
        "Gå på det merkede feltet, så kommer de ventende feltene ned og bygger veien videre.",
        "踩上带标记的地块，悬在空中的地块就会落下，铺出前进的路。",
        "踩上帶標記的地塊，懸在空中的地塊就會落下，鋪出前進的路。"},
    {"GATES", "GATES", "PORTES", "TORE", "PORTER", "闸门", "閘門"},
    {"The plate opens the gate on the far side from where you come into its reach.",
        "The plate opens the gate on the far side from where you come into its reach.",
        "La plaque ouvre la porte du côté opposé à celui par où tu entres dans sa portée.",
        "Die Platte öffnet das Tor auf der Seite gegenüber der, von der du in ihre Reichweite "
        "kommst.",
        "Platen åpner porten på motsatt side av der du kommer inn i rekkevidden dens.",
        "踏板会打开与你进入它范围的方向相对一侧的闸门。",
        "踏板會打開與你進入它範圍的方向相對一側的閘門。"},
    {"LASER BARRIERS", "LASER BARRIERS", "BARRIÈRES LASER", "LASERSCHRANKEN", "LASERSPERRER",
        "激光屏障", "雷射屏障"},
    {"A barrier burns you and takes back your step. It goes out when the wall at its end is "
        "gone.",
        "A barrier burns you and takes back your step. It goes out when the wall at its end is "
        "gone.",
        "Une barrière te brûle et annule ton pas. Elle s'éteint quand le mur à son extrémité "
        "disparaît.",
        "Eine Schranke verbrennt dich und nimmt deinen Schritt zurück. Sie erlischt, wenn die "
        "Wand an ihrem Ende verschwindet.",
        "En sperre brenner deg og tar tilbake steget ditt. Den slukner når veggen i enden er "
        "borte.",
        "激光屏障会烧到你并撤回你的这一步。屏障尽头的墙消失后，它就会熄灭。",
        "雷射屏障會燒到你並撤回你的這一步。屏障盡頭的牆消失後，它就會熄滅。"},
    {"TURRETS", "TURRETS", "TOURELLES", "GESCHÜTZTÜRME", "TÅRN", "激光塔", "雷射塔"},
    {"A turret turns a little with every step you take, and back with every undo. Walls give "
        "you shade.",
        "A turret turns a little with every step you take, and back with every undo. Walls give "
        "you shade.",
        "Une tourelle tourne un peu à chacun de tes pas, et revient à chaque annulation. Les murs "
        "te protègent.",
        "Ein Turm dreht sich bei jedem deiner Schritte ein Stück weiter und bei jedem Rückgängig "
        "zurück. Wände geben dir Schutz.",
        "Et tårn dreier litt for hvert steg du tar, og tilbake for hver angring. Vegger gir deg "
        "ly.",
        "你每走一步，激光塔就转动一点；每次撤销，它又转回来。墙可以为你遮挡。",
        "你每走一步，雷射塔就轉動一點；每次復原，它又轉回來。牆可以為你遮擋。"},
    {"DESTROYERS", "DESTROYERS", "DESTRUCTEURS", "ZERSTÖRER", "ØDELEGGERE", "摧毁块", "摧毀塊"},
    {"Step onto a destroyer and it shoots the first wall or rock in line, the way you moved.",
        "Step onto a destroyer and it shoots the first wall or rock in line, the way you moved.",
        "Monte sur un destructeur et il tire sur le premier mur ou rocher en ligne, dans le sens "
        "de ton pas.",
        "Betrittst du einen Zerstörer, schießt er auf die erste Wand oder den ersten Felsen in "
        "deiner Laufrichtung.",
        "Gå på en ødelegger, så skyter den på den første veggen eller steinen på linjen, samme "
        "vei som du gikk.",
        "踩上摧毁块，它会沿着你前进的方向射向第一面墙或第一块岩石。",
        "踩上摧毀塊，它會沿著你前進的方向射向第一面牆或第一塊岩石。"},
    {"BUMPERS", "BUMPERS", "BUTOIRS", "PRELLBÖCKE", "STØTFANGERE", "撞击块", "撞擊塊"},
    {"A bumper knocks out the field in front of it, with everything that stands on it.",
        "A bumper knocks out the field in front of it, with everything that stands on it.",
        "Un butoir fait tomber la dalle devant lui, avec tout ce qui se trouve dessus.",
        "Ein Prellbock stößt das Feld vor ihm weg, samt allem, was darauf steht.",
        "En støtfanger slår ut feltet foran seg, med alt som står på det.",
        "撞击块会把它前方的地块连同上面的一切撞掉。",
        "撞擊塊會把它前方的地塊連同上面的一切撞掉。"},
};
// clang-format on

#include "localization/FrontEndTexts.inc"
#include "localization/NoticeTexts.inc"

// Chooses by pointer, not by content. For kLevel in German the column is null and the answer is
// "LEVEL"; for kMyLovelyFamily in Simplified Chinese it is "", which is a real pointer, so the
// answer is an empty string.
std::string Pick(const Entry& e, SystemLanguage l) {
    const char* text = nullptr;
    switch (l) {
        case SystemLanguage::French:
            text = e.fr;
            break;
        case SystemLanguage::German:
            text = e.de;
            break;
        case SystemLanguage::Norwegian:
            text = e.no;
            break;
        case SystemLanguage::ChineseSimplified:
            text = e.sc;
            break;
        case SystemLanguage::ChineseTraditional:
            text = e.tc;
            break;
        // English and languages without a column arrive here with `text` still null and so get the
        // English column. A new column needs its own case above, or it is never read.
        default:
            break;
    }
    return text ? text : e.en;
}

using EntryFn = std::string (*)(SystemLanguage);
// Pairs a row with the accessor that answers it. The two must belong together: the row decides
// whether a key matches, the function decides what is returned.
struct Key {
    // Only its `key` is read through this pointer.
    const Entry* entry;
    // A plain function pointer, which fits the accessors because they are static and take just the
    // language.
    EntryFn fn;
};

}  // namespace

// This accessor and those below it take the language from the caller and leave the current one
// alone. They can therefore answer in a language that is not the one in use.
std::string LocalizationStrings::Start(SystemLanguage l) {
    return Pick(kStart, l);
}
std::string LocalizationStrings::Level(SystemLanguage l) {
    return Pick(kLevel, l);
}
std::string LocalizationStrings::DeleteProgress(SystemLanguage l) {
    return Pick(kDeleteProgress, l);
}
std::string LocalizationStrings::Swipe(SystemLanguage l) {
    return Pick(kSwipe, l);
}
std::string LocalizationStrings::ChallengeMode(SystemLanguage l) {
    return Pick(kChallengeMode, l);
}
std::string LocalizationStrings::Stage(SystemLanguage l) {
    return Pick(kStage, l);
}
std::string LocalizationStrings::Best(SystemLanguage l) {
    return Pick(kBest, l);
}
// Meant to stand with MyLovelyFamily: in Chinese this text is the whole dedication and the other
// one is empty.
std::string LocalizationStrings::DedicatedTo(SystemLanguage l) {
    return Pick(kDedicatedTo, l);
}
std::string LocalizationStrings::MyLovelyFamily(SystemLanguage l) {
    return Pick(kMyLovelyFamily, l);
}
std::string LocalizationStrings::GameDesign(SystemLanguage l) {
    return Pick(kGameDesign, l);
}
std::string LocalizationStrings::LevelDesign(SystemLanguage l) {
    return Pick(kLevelDesign, l);
}
std::string LocalizationStrings::Code(SystemLanguage l) {
    return Pick(kCode, l);
}
// Answers the row whose key is "GRAPHICS"; the English text is "GRAPHIC DESIGN".
std::string LocalizationStrings::GraphicsStr(SystemLanguage l) {
    return Pick(kGraphics, l);
}
std::string LocalizationStrings::Sound(SystemLanguage l) {
    return Pick(kSound, l);
}
std::string LocalizationStrings::Music(SystemLanguage l) {
    return Pick(kMusic, l);
}
std::string LocalizationStrings::TestersAndSupporters(SystemLanguage l) {
    return Pick(kTestersAndSupporters, l);
}
std::string LocalizationStrings::SpecialThanksTo(SystemLanguage l) {
    return Pick(kSpecialThanksTo, l);
}
std::string LocalizationStrings::MyLovelyFamilyForTheirUnconditionalSupport(SystemLanguage l) {
    return Pick(kFamilySupport, l);
}
std::string LocalizationStrings::And(SystemLanguage l) {
    return Pick(kAnd, l);
}
// May be empty, as in French, where You() says the whole line. Show the three parts together and
// in order.
std::string LocalizationStrings::Thank(SystemLanguage l) {
    return Pick(kThank, l);
}
std::string LocalizationStrings::You(SystemLanguage l) {
    return Pick(kYou, l);
}
std::string LocalizationStrings::ForPlaying(SystemLanguage l) {
    return Pick(kForPlaying, l);
}
std::string LocalizationStrings::AllRightsReserved(SystemLanguage l) {
    return Pick(kAllRightsReserved, l);
}
std::string LocalizationStrings::ThanksTutorialAuthor(SystemLanguage l) {
    return Pick(kThanksTutorialAuthor, l);
}
std::string LocalizationStrings::ThanksFontDesigner(SystemLanguage l) {
    return Pick(kThanksFontDesigner, l);
}
std::string LocalizationStrings::ThanksGameEngine(SystemLanguage l) {
    return Pick(kThanksGameEngine, l);
}

// Searches the lessons only, by title or by sentence, since both are rows of the same table. An
// unknown key is returned as it is; as lesson keys are the English wording, it still reads as
// English.
std::string LocalizationStrings::Lesson(std::string_view key, SystemLanguage l) {
    for (const Entry& e : kLessons)
        if (key == e.key) return Pick(e, l);
    return std::string(key);
}

// Reads the device language on the first call only. Later calls return the kept value, so a change
// of the device language while the game runs has no effect, and a choice made by SwitchLanguage
// stays.
SystemLanguage LocalizationStrings::language() {
    if (!s_languageTaken) {
        s_language = Application::systemLanguage();
        s_languageTaken = true;
    }
    return s_language;
}

// The first match wins, in this order: the two joined texts, the rows with accessors, lessons,
// front-end texts, notices. A key that stands in two tables is answered from the earlier one, so a
// new key must not repeat one from a table before it.
std::string LocalizationStrings::LocalizeString(std::string_view str) {
    // Built once, on the first call. A new row with an accessor must be listed here too, or this
    // function does not find it by its key.
    static const Key kKeys[] = {
        {&kStart, &Start},
        {&kLevel, &Level},
        {&kDeleteProgress, &DeleteProgress},
        {&kSwipe, &Swipe},
        {&kChallengeMode, &ChallengeMode},
        {&kStage, &Stage},
        {&kBest, &Best},
        {&kDedicatedTo, &DedicatedTo},
        {&kMyLovelyFamily, &MyLovelyFamily},
        {&kGameDesign, &GameDesign},
        {&kLevelDesign, &LevelDesign},
        {&kGraphics, &GraphicsStr},
        {&kCode, &Code},
        {&kSound, &Sound},
        {&kMusic, &Music},
        {&kTestersAndSupporters, &TestersAndSupporters},
        {&kSpecialThanksTo, &SpecialThanksTo},
        {&kFamilySupport, &MyLovelyFamilyForTheirUnconditionalSupport},
        {&kAnd, &And},
        {&kThank, &Thank},
        {&kYou, &You},
        {&kForPlaying, &ForPlaying},
        {&kThanksTutorialAuthor, &ThanksTutorialAuthor},
        {&kThanksFontDesigner, &ThanksFontDesigner},
        {&kThanksGameEngine, &ThanksGameEngine},
        {&kAllRightsReserved, &AllRightsReserved},
    };
    // Taken once, so that the parts of a joined text agree on one language.
    const SystemLanguage l = language();
    // Not a row of its own but three rows with a space between them: in German "DANK",
    // "<b>DIR</b>" and "FÜR'S SPIELEN" become one line. The spaces stay where a part is empty, so
    // the French phrase has one on each side.
    if (str == kThankYouForPlaying) return Thank(l) + " " + You(l) + " " + ForPlaying(l);
    // Two lines with two roles each. Norwegian gives "SPILL DESIGN - NIVÅ DESIGN" above "GRAFIKK
    // DESIGN - KODE". It is checked before the tables because it is put together from several
    // rows.
    if (str == kCreditsRoles)
        return GameDesign(l) + " - " + LevelDesign(l) + "\n" + GraphicsStr(l) + " - " + Code(l);
    // A plain walk through the table, comparing whole keys; the cost grows with the number of
    // rows, and a key from a later table passes through the earlier ones first.
    for (const Key& k : kKeys)
        if (str == k.entry->key) return k.fn(l);
    for (const Entry& e : kLessons)
        if (str == e.key) return Pick(e, l);
    // This table and the notice tables come from the two .inc files. They are included inside the
    // unnamed namespace, after Entry, because their rows are of that type.
    for (const Entry& e : kFrontEndTexts)
        if (str == e.key) return Pick(e, l);
    for (const Entry& e : kNoticeTexts)
        if (str == e.key) return Pick(e, l);
    // Text without a row passes through untouched, so a caller may hand over a string without
    // knowing whether it can be translated. A misspelt key shows itself on screen in the same way.
    return std::string(str);
}

// Causes have a table of their own, which LocalizeString does not search. A cause without a row is
// returned word for word.
std::string LocalizationStrings::LocalizeCause(std::string_view cause) {
    for (const Entry& e : kNoticeCauses)
        if (cause == e.key) return Pick(e, language());
    return std::string(cause);
}

// Translates the notice first and fills in the cause afterwards, so the placeholder can stand
// wherever the sentence of that language needs it. Both lookups use the current language.
std::string LocalizationStrings::LocalizeNotice(std::string_view key, std::string_view cause) {
    std::string text = LocalizeString(key);
    // Filled once: a cause that itself reads "{cause}" is not expanded again.
    const size_t at = text.find(kCausePlaceholder);
    // A text without the placeholder is returned as it is and the cause is dropped. The test is
    // needed because replace() throws when given npos as a position.
    if (at != std::string::npos) text.replace(at, kCausePlaceholder.size(), LocalizeCause(cause));
    return text;
}

// The keys in table order, for callers that want to go through the notices. The views refer to the
// table's own characters; no text is copied.
std::vector<std::string_view> LocalizationStrings::NoticeKeys() {
    std::vector<std::string_view> keys;
    for (const Entry& e : kNoticeTexts) keys.push_back(e.key);
    return keys;
}

// The keys LocalizeCause knows, in table order. They are kept apart from NoticeKeys because the
// two sets are looked up by different functions.
std::vector<std::string_view> LocalizationStrings::CauseKeys() {
    std::vector<std::string_view> keys;
    for (const Entry& e : kNoticeCauses) keys.push_back(e.key);
    return keys;
}

// Each language is named in its own words, whatever the current language is, so a player can
// recognise it. The cases match the columns Pick knows; a language added there needs a case here,
// or it is called "English".
std::string LocalizationStrings::OwnName(SystemLanguage l) {
    switch (l) {
        case SystemLanguage::German:
            return "Deutsch";
        case SystemLanguage::Norwegian:
            return "Norsk";
        case SystemLanguage::ChineseSimplified:
            return "简体中文";
        case SystemLanguage::ChineseTraditional:
            return "繁體中文";
        case SystemLanguage::French:
            return "Français";
        default:
            // Every other language reads the table in English.
            return "English";
    }
}

// Moves on by one entry and starts over after the last: with six entries, index 5 becomes 6 and
// then 0. The step goes by `languageIndex`, not by the language now showing. `availableLanguages`
// must hold at least one entry, since it is indexed after the wrap.
void LocalizationStrings::SwitchLanguage() {
    language();  // the device language is taken first, so a switch is never undone by it
    if (++languageIndex >= static_cast<int>(availableLanguages.size())) languageIndex = 0;
    s_language = availableLanguages[static_cast<size_t>(languageIndex)];
}

// Clearing the flag is what makes the next language() call read the device again. The English set
// here is then overwritten, and with the index at 0 the next switch takes the second entry, if
// there is one.
void LocalizationStrings::ResetForTests() {
    s_languageTaken = false;
    s_language = SystemLanguage::English;
    languageIndex = 0;
}

}  // namespace zem
