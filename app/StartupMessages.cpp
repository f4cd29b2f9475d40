/*
 * Turns a startup problem and a language code into a title and a text, using a table fixed at
 * compile time, so it needs neither the asset pack nor the engine. wordsFor() picks the row for
 * the language and startupMessage() picks the column for the problem, then copies both into
 * strings the caller owns. The order of the rows matters: the first is both the fallback and the
 * first language listed.
 */
#include "app/StartupMessages.h"

#include <array>
#include <string_view>

namespace {

// The views point at string literals, which last for the whole run, so a row owns nothing. The
// rows name their fields, and C++ wants those names in the order declared here.
struct Words {
    std::string_view code;
    std::string_view title;
    std::string_view noPack;
    std::string_view brokenPack;
    std::string_view noWindow;
};

// The titles are the title sign's lettering (assets/lines/<code>.txt).
constexpr std::array kWords = {
    Words{.code = "en",
          .title = "Horse Care",
          .noPack = "Horse Care cannot start: its pictures and sounds were not found. Please install the game again.",
          .brokenPack = "Horse Care cannot start: some of its pictures and sounds are missing or damaged. Please install the game again.",
          .noWindow = "Horse Care cannot start: it could not open a window to play in."},
    Words{.code = "de",
          .title = "Pferdepflege",
          .noPack = "Pferdepflege kann nicht starten: Seine Bilder und Klänge wurden nicht gefunden. Bitte installieren Sie das Spiel neu.",
          .brokenPack = "Pferdepflege kann nicht starten: Einige seiner Bilder und Klänge fehlen oder sind beschädigt. Bitte installieren Sie das Spiel neu.",
          .noWindow = "Pferdepflege kann nicht starten: Es konnte kein Fenster zum Spielen öffnen."},
    Words{.code = "fr",
          .title = "Soin du cheval",
          .noPack = "Soin du cheval ne peut pas démarrer : ses images et ses sons sont introuvables. Veuillez réinstaller le jeu.",
          .brokenPack = "Soin du cheval ne peut pas démarrer : certaines de ses images et de ses sons manquent ou sont abîmés. Veuillez réinstaller le jeu.",
          .noWindow = "Soin du cheval ne peut pas démarrer : il n'a pas pu ouvrir de fenêtre pour jouer."},
    Words{.code = "es",
          .title = "Cuida al caballo",
          .noPack = "Cuida al caballo no puede empezar: no se encontraron sus imágenes y sonidos. Vuelva a instalar el juego.",
          .brokenPack = "Cuida al caballo no puede empezar: faltan algunas de sus imágenes y sonidos o están dañados. Vuelva a instalar el juego.",
          .noWindow = "Cuida al caballo no puede empezar: no pudo abrir una ventana para jugar."},
    Words{.code = "it",
          .title = "Cura del cavallo",
          .noPack = "Cura del cavallo non può partire: le sue immagini e i suoi suoni non sono stati trovati. Reinstalla il gioco.",
          .brokenPack = "Cura del cavallo non può partire: alcune sue immagini e alcuni suoni mancano o sono danneggiati. Reinstalla il gioco.",
          .noWindow = "Cura del cavallo non può partire: non è riuscito ad aprire una finestra per giocare."},
    Words{.code = "pt",
          .title = "Cuidar do cavalo",
          .noPack = "Cuidar do cavalo não pode começar: as suas imagens e sons não foram encontrados. Instale o jogo de novo.",
          .brokenPack = "Cuidar do cavalo não pode começar: faltam algumas das suas imagens e sons, ou estão danificados. Instale o jogo de novo.",
          .noWindow = "Cuidar do cavalo não pode começar: não conseguiu abrir uma janela para jogar."},
    Words{.code = "ca",
          .title = "Cuida el cavall",
          .noPack = "Cuida el cavall no pot començar: no s'han trobat les seves imatges i sons. Torneu a instal·lar el joc.",
          .brokenPack = "Cuida el cavall no pot començar: falten algunes de les seves imatges i sons o estan malmesos. Torneu a instal·lar el joc.",
          .noWindow = "Cuida el cavall no pot començar: no ha pogut obrir una finestra per jugar."},
};

const Words& wordsFor(const std::string& language) {
    // Takes at most two characters, so "pt_BR" looks up "pt" and an empty string looks up nothing.
    // The comparison is exact: "DE" does not find "de". The view borrows from the argument and is
    // not kept, while the row returned lives in the static table.
    const std::string_view two = std::string_view(language).substr(0, 2);
    for (const Words& w : kWords)
        if (w.code == two) return w;
    // An unknown code ends here, so the English row has to stay first.
    return kWords.front();
}

}  // namespace

StartupMessage startupMessage(StartupProblem problem, const std::string& language) {
    const Words& w = wordsFor(language);
    // Stays empty for a value outside the three enumerators; the title is filled in all the same.
    std::string_view text;
    switch (problem) {
        case StartupProblem::NoPack: text = w.noPack; break;
        case StartupProblem::BrokenPack: text = w.brokenPack; break;
        case StartupProblem::NoWindow: text = w.noWindow; break;
    }
    return {std::string(w.title), std::string(text)};
}

std::vector<std::string> startupMessageLanguages() {
    std::vector<std::string> out;
    // Listed from the same table that wordsFor() searches, so each code given here finds its own
    // row.
    for (const Words& w : kWords) out.emplace_back(w.code);
    return out;
}
