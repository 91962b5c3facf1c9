/*
 * Lays out a small grid by depth-first search and turns one of the layouts found into objects.
 * Start resets the search, creates the holder, logs the size of the problem, enumerates, then
 * builds a random pick. The recursion shares the per-type counts and the start and target
 * positions, so each step undoes its own changes before trying the next type. The grid itself is
 * copied per step and needs no undoing.
 */
#include "modes/LevelGenerator.h"

#include <cmath>
#include <cstdio>

namespace zem {

namespace {
// Position of a start or target that is not placed. Only x and y are taken from it; the resets
// fill in the size of the current grid.
const GridPos kNoCell(-10, -10, 0, 0);

bool Holds(const LevelGenerator::Grid& g, CubeType t) {
    for (const auto& column : g)
        for (CubeType c : column)
            if (c == t) return true;
    return false;
}
}  // namespace

const char* CubeTypeName(CubeType t) {
    switch (t) {
        case CubeType::EMPTY:
            return "EMPTY";
        case CubeType::DEFAULT:
            return "DEFAULT";
        case CubeType::RED:
            return "RED";
        case CubeType::BLUE:
            return "BLUE";
        case CubeType::START:
            return "START";
        case CubeType::TARGET:
            return "TARGET";
    }
    return "?";
}

// The limits add up to 14 cells, so a 3 by 3 grid can be filled, while a 4 by 4 grid of 16 cells
// has no layout at all.
std::map<CubeType, int> LevelGenerator::DefaultLimits() {
    return {{CubeType::DEFAULT, 3}, {CubeType::EMPTY, 5}, {CubeType::RED, 3},
            {CubeType::BLUE, 1},    {CubeType::START, 1}, {CubeType::TARGET, 1}};
}

void LevelGenerator::ResetSearch() {
    startPos = GridPos(kNoCell.x, kNoCell.y, Columns(), Rows());
    targetPos = startPos;
    maxCubes = DefaultLimits();
    usedCubes.clear();
    for (const auto& [type, limit] : maxCubes) usedCubes[type] = 0;
    allLevels.clear();
}

// Needs ResetSearch first: with no limits set, every type counts as used up and nothing is found.
void LevelGenerator::EnumerateAll() {
    allLevels.clear();
    if (Columns() <= 0 || Rows() <= 0) return;
    Enumerate(GridPos(0, 0, Columns(), Rows()),
              Grid(Columns(), std::vector<CubeType>(Rows(), CubeType::EMPTY)));
}

// Tries each type in this cell and recurses to the next one. A type listed twice in cubeTypes
// yields the same layouts twice, which makes them likelier to be picked.
void LevelGenerator::Enumerate(GridPos cell, const Grid& grid) {
    for (CubeType t : cubeTypes) {
        // A type without a limit gets 0 from the map lookup and is skipped.
        if (usedCubes[t] >= maxCubes[t]) continue;
        if (t == CubeType::START) {
            // The distance is checked from both sides, because either the start or the target may
            // come first in cell order.
            if (!cell.ValidDistance(targetPos)) continue;
            startPos = cell;
        } else if (t == CubeType::TARGET) {
            if (!cell.ValidDistance(startPos)) continue;
            targetPos = cell;
        }
        usedCubes[t] += 1;
        Grid copy = grid;
        copy[cell.x][cell.y] = t;
        // Only a full grid is judged; one that lacks a start or a target is dropped.
        if (cell.HasNextPos())
            Enumerate(cell.NextPos(), copy);
        else if (Holds(copy, CubeType::START) && Holds(copy, CubeType::TARGET))
            allLevels.push_back(std::move(copy));
        // Gives the type back, so that the next type in this cell and the cells before it see the
        // right counts.
        usedCubes[t] -= 1;
        // Going back to "not placed" is right only while the limit is 1: no earlier cell of this
        // layout can then hold another start.
        if (t == CubeType::START) startPos = GridPos(kNoCell.x, kNoCell.y, Columns(), Rows());
        if (t == CubeType::TARGET) targetPos = GridPos(kNoCell.x, kNoCell.y, Columns(), Rows());
    }
}

GameObject* LevelGenerator::TemplateFor(CubeType t) const {
    switch (t) {
        case CubeType::START:
            return startTemplate.get();
        case CubeType::TARGET:
            return targetTemplate.get();
        case CubeType::RED:
            return redTemplate.get();
        case CubeType::BLUE:
            return blueTemplate.get();
        case CubeType::DEFAULT:
            return defaultTemplate.get();
        case CubeType::EMPTY:
            return nullptr;
    }
    return nullptr;
}

void LevelGenerator::BuildLevel(const Grid& grid) {
    Transform* holder = LevelHolder ? &LevelHolder->transform() : &transform();
    auto place = [holder](GameObject* t, int x, int y) {
        if (!t) return;
        Instantiate(t, {static_cast<float>(x), 0, static_cast<float>(y)}, Quaternion::identity(),
                    holder);
    };
    // Rows form the outer loop so that each log line is one row, although the grid is indexed by
    // column first.
    for (int y = 0; y < Rows(); ++y) {
        std::string row;
        for (int x = 0; x < Columns(); ++x) {
            const CubeType t = grid[x][y];
            row += " ";
            row += CubeTypeName(t);
            if (t == CubeType::EMPTY) continue;
            place(TemplateFor(t), x, y);
            // The start stands on a normal tile, so its cell gets two objects.
            if (t == CubeType::START) place(defaultTemplate.get(), x, y);
        }
        Log::Write(row);
    }
    Log::Write("Generation complete");
}

void LevelGenerator::Start() {
    ResetSearch();
    GameObject* holder = GameObject::Create("LevelHolder");
    holder->transform().SetParent(&transform(), false);
    LevelHolder = holder;

    const int tiles = Columns() * Rows();
    // Counts fillings without limits or distance, for the log only: 6 types on 9 tiles give
    // 10077696. A double is used because 12 tiles would already overflow an int.
    const double possibilities = std::pow(static_cast<double>(cubeTypes.size()), tiles);
    char buf[64];
    std::snprintf(buf, sizeof buf, possibilities < 1e15 ? "%.0f" : "%g", possibilities);
    Log::Write("LevelGenerator: " + std::to_string(tiles) + " tiles");
    Log::Write("LevelGenerator: " + std::string(buf) + " possibilities");
    Log::Write("");

    EnumerateAll();
    Log::Write("LevelGenerator: " + std::to_string(allLevels.size()) + " levels generated");
    // A grid too small for a start and a target that far apart has no layout: build nothing
    // rather than draw from an empty list.
    if (allLevels.empty()) return;
    BuildLevel(allLevels[Random::Range(0, static_cast<int>(allLevels.size()))]);
}

}  // namespace zem
