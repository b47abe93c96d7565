#pragma once

#include "Sandbox.h"

#include <string>
#include <vector>

// The two sides of a card in a sandbox: JPG/ and RAW/ below its root. Every
// file holds its own path relative to the root, so a file renamed onto
// another name still tells where it came from.

// Creates JPG/<name> for each of `jpg` and RAW/<name> for each of `raw`,
// with the directories, even when a side gets no file.
void Dateien_Anlegen(Sandbox& sandbox, const std::vector<std::string>& jpg, const std::vector<std::string>& raw);

// How Paare_Anlegen names its pictures: "IMG_<number>" and the side's ending.
struct Bildnamen {
    int erste = 1001;
    std::string jpg = ".JPG";
    std::string raw = ".CR3";
};

// Pictures numbered on from `namen.erste`: `paare` with a JPG and a raw file,
// then `verwaiste_raw` with only a raw file, then `verwaiste_jpg` with only a
// JPG. Paare_Anlegen(sandbox, 7, 3) makes IMG_1001..1007 on both sides and
// IMG_1008..1010 on the raw side alone.
void Paare_Anlegen(Sandbox& sandbox, int paare, int verwaiste_raw, int verwaiste_jpg = 0, const Bildnamen& namen = {});

// Another card in the reader, or the folder renamed away and made anew:
// RAW/ moved to RAW<weg>, and a new RAW/ holding `raw`, as Dateien_Anlegen
// makes them. Throws, as the sandbox does, when RAW/ cannot be moved.
void RAW_Verzeichnis_Ersetzen(Sandbox& sandbox, const std::vector<std::string>& raw, const std::string& weg = ".alt");
