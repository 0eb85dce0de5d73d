#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/ReadLists.h"
#include "pages/Controls.h"
#include "pages/PageTemplate.h"
#include "params/ValueStore.h"
#include "platform/LocalText.h"

namespace oxt {

// Texts shared by the number-list grids of the blocking and white-list pages.
inline constexpr LocalText kListPositionTitle{"Position", "Posição", "Posición"};
inline constexpr LocalText kListNumberTitle{"Prefix/Number", "Prefixo/Número", "Prefijo/Número"};
inline constexpr LocalText kListEmptyText{"Empty", "Vazio", "Vacío"};
inline constexpr LocalText kListLimitNote{"[at most 19 characters]", "[Máximo de 19 caracteres]",
                                          "[Máximo de 19 caracteres]"};
inline constexpr LocalText kListDigitsError{
    "Error: Only numbers (0,1,2,...,9) are allowed in the position  %04d!",
    "Erro: Somente são permitidos números (0,1,2,...,9) na posição %04d!",
    "Error: Sólo se permiten números (0,1,2,...,9) en la posición %04d!"};
inline constexpr LocalText kListLengthError{"Error: Number of over 19 characters in the position %04d!",
                                            "Erro: Número com mais de 19 caracteres na posição %04d!",
                                            "Error: Número de más de 19 caracteres en la posición %04d!"};
// Ours: the grid's context actions, and what a paste or a clear tells the operator.
inline constexpr LocalText kListPasteAction{"Paste", "Colar", "Pegar"};
inline constexpr LocalText kListClearAction{"Clear list", "Limpar lista", "Borrar lista"};
inline constexpr LocalText kListLinesLeftOut{"The list is full: %d pasted line(s) were left out.",
                                             "A lista está cheia: %d linha(s) colada(s) ficaram de fora.",
                                             "La lista está llena: %d línea(s) pegada(s) quedaron fuera."};

inline constexpr int kNumberListSize = 50;
inline constexpr int kMaxNumberLength = 19;

// The grid columns of a blocking or white list, for page templates.
std::vector<GridColumn> NumberListColumns();

// One list of telephone numbers shown in a two-column list grid: fixed positions, each a value-store
// entry. The position labels count from the position base; the same number names a row in errors.
struct NumberListDef {
    int gridId = 0;
    int enableId = 0;  // the list's on/off parameter, read just before the entries; 0 for none
    int firstEntryId = 0;
    int size = kNumberListSize;
    int positionBase = 0;
    std::string_view labelFormat = "%04d";
    LocalText digitsError = kListDigitsError;  // formats with the position
    LocalText lengthError = kListLengthError;
    LocalText columnTitle0 = kListPositionTitle;
    LocalText columnTitle1 = kListNumberTitle;
};

class NumberList {
  public:
    struct Error {
        int row;
        std::string text;
    };

    explicit NumberList(const NumberListDef& def) : m_def(def) {}

    const NumberListDef& Def() const { return m_def; }
    int GridId() const { return m_def.gridId; }

    // Column titles, the text the empty grid shows and what the grid lets the operator edit in place
    // (cells checked by CellError as they are typed), in the language; the grid keeps no rows.
    void SetUpGrid(Controls& controls, int language) const;
    // Replaces all rows in one go: every position with its label and the stored entry.
    void Rebuild(Controls& controls, const ValueStore& store) const;
    // Rebuild, when the grid has no rows yet (ticking a list's box fills it once).
    void RebuildIfEmpty(Controls& controls, const ValueStore& store) const;
    // Every position with its label and an empty cell.
    void CreateEmptyRows(Controls& controls) const;
    // The refusal of a cell at a row: not made of decimal digits, or too long (an empty cell passes).
    std::optional<std::string> CellError(int row, std::string_view cell, int language) const;
    // The first row whose cell CellError refuses; a grid without rows has none.
    std::optional<Error> FirstError(const Controls& controls, int language) const;
    // FirstError, reported through report() with its row then selected; true when there is none.
    bool Check(Controls& controls, int language, const std::function<void(std::string_view)>& report) const;
    // Clears every entry, then takes the cells of a grid that has rows (empty cells stay in place).
    void Save(const Controls& controls, ValueStore& store) const;
    // The enable id (when there is one), then the entry ids between the list markers.
    void AddIds(ReadLists& lists) const;
    bool AnyStored(const ValueStore& store) const;
    bool AnyFilled(const Controls& controls) const;

  private:
    int EntryId(int i) const { return m_def.firstEntryId + i; }

    NumberListDef m_def;
};

}  // namespace oxt
