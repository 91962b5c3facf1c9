// The words of the tutorials, by language (English, German, French, Norwegian, Spanish,
// Japanese, Simplified and Traditional Chinese; every other language reads English).
#pragma once

#include "flow/MenuPieces.h"

namespace zem::tutorials {

// Position alone ties a string to its language, so a translation must stay in its place in the
// list. A dropped comma joins two neighbours into one string and moves the languages after them up
// by one. As an inline constant, each set is a single object shared by the source files that
// include it.
inline const menu::Words kSwipe{
    "SWIPE TO MOVE",        "WISCHEN ZUM BEWEGEN", "GLISSE POUR AVANCER", "SVEIP FOR Å GÅ",
    "DESLIZA PARA MOVERTE", "スワイプで移動",      "滑动来移动",          "滑動來移動"};
inline const menu::Words kTurn{"SWIPE THE OTHER WAY TO TURN",
                               "ANDERS WISCHEN ZUM ABBIEGEN",
                               "GLISSE DANS L'AUTRE SENS POUR TOURNER",
                               "SVEIP DEN ANDRE VEIEN FOR Å SVINGE",
                               "DESLIZA HACIA EL OTRO LADO PARA GIRAR",
                               "別の方向にスワイプして曲がる",
                               "向另一方向滑动来转弯",
                               "向另一方向滑動來轉彎"};
// Read left to right, then down: English and German share the first row, French and Norwegian the
// second. The words say "here", so they only make sense beside something that marks the button.
inline const menu::Words kRestart{
    "STUCK? START AGAIN HERE",          "FESTGEFAHREN? HIER NEU STARTEN",
    "BLOQUÉ ? RECOMMENCE ICI",          "STÅR DU FAST? START PÅ NYTT HER",
    "¿ATASCADO? EMPIEZA DE NUEVO AQUÍ", "詰まったらここでやり直し",
    "卡住了？在这里重新开始",           "卡住了？在這裡重新開始"};
// The ability has the same name here, in kUndoText and in kUndoUnlocked, apart from French, where
// the title is the verb. Rename it in the three together.
inline const menu::Words kUndoTitle{"UNDO",     "RÜCKGÄNGIG", "ANNULER", "ANGRE",
                                    "DESHACER", "元に戻す",   "撤销",    "復原"};
// Literals with no comma between them are one string. The longer translations take two pieces,
// with the comma only after the second, and the first piece ends in a space because joining adds
// none.
inline const menu::Words kUndoText{
    "The bonfire gave you undo: tap the arrow button to take back your last step, as often as "
    "you like.",
    "Das Lagerfeuer hat dir Rückgängig geschenkt: Tippe auf den Pfeil, um deinen letzten Schritt "
    "zurückzunehmen, so oft du willst.",
    "Le feu de camp t'a donné l'annulation : touche la flèche pour revenir sur ton dernier pas, "
    "autant de fois que tu veux.",
    "Bålet ga deg angre: trykk på pilen for å ta tilbake siste steg, så ofte du vil.",
    "La hoguera te ha dado deshacer: toca la flecha para deshacer tu último paso, tantas veces "
    "como quieras.",
    "たき火で「元に戻す」が使えるようになった。矢印をタップすると最後の一歩を取り消せる。",
    "篝火让你学会了撤销：点击箭头按钮即可撤回上一步，次数不限。",
    "篝火讓你學會了復原：點擊箭頭按鈕即可撤回上一步，次數不限。"};
inline const menu::Words kUndoUnlocked{
    "UNDO UNLOCKED",         "RÜCKGÄNGIG FREIGESCHALTET", "ANNULATION DÉBLOQUÉE", "ANGRE LÅST OPP",
    "DESHACER DESBLOQUEADO", "元に戻すが解放された",      "已解锁撤销",           "已解鎖復原"};
// Like kRestart this says "here" and names no button, so it needs the arrow next to it.
inline const menu::Words kUndoHint{"TAP HERE TO TAKE BACK A STEP",
                                   "HIER TIPPEN, UM EINEN SCHRITT ZURÜCKZUNEHMEN",
                                   "TOUCHE ICI POUR REVENIR D'UN PAS",
                                   "TRYKK HER FOR Å ANGRE ET STEG",
                                   "TOCA AQUÍ PARA DESHACER UN PASO",
                                   "ここをタップして一歩戻る",
                                   "点这里撤回一步",
                                   "點這裡撤回一步"};
inline const menu::Words kBuddyTitle{"A BUDDY!",   "EIN FREUND!", "UN COPAIN !",
                                     "EN VENN!",   "¡UN AMIGO!",  "なかまを見つけた！",
                                     "找到伙伴！", "找到夥伴！"};
// The Japanese text is split in the middle of a word, "マ" and "ップ", and has no space at the break,
// since one would show on screen.
inline const menu::Words kBuddyText{
    "Buddies hide in many levels and fly off when you come near. Tap one to catch it - the map "
    "marks every level where you found one.",
    "In vielen Leveln verstecken sich Freunde und fliegen davon, wenn du näher kommst. Tippe sie "
    "an, um sie zu fangen - die Karte zeigt, wo du schon einen gefunden hast.",
    "Des copains se cachent dans beaucoup de niveaux et s'envolent quand tu approches. Touche-les "
    "pour les attraper - la carte montre où tu en as trouvé.",
    "Venner gjemmer seg i mange nivåer og flyr når du kommer nær. Trykk på en for å fange den - "
    "kartet viser hvor du har funnet dem.",
    "Hay amigos escondidos en muchos niveles que huyen cuando te acercas. Tócalos para "
    "atraparlos: el mapa marca dónde has encontrado uno.",
    "なかまは多くのレベルに隠れていて、近づくと飛んでいく。タップして捕まえよう。見つけたレベルはマ"
    "ップに印が付く。",
    "很多关卡里藏着伙伴，你一靠近它就会飞走。点击即可抓住它——地图会标出你找到伙伴的关卡。",
    "很多關卡裡藏著夥伴，你一靠近它就會飛走。點擊即可抓住它——地圖會標出你找到夥伴的關卡。"};

}  // namespace zem::tutorials
