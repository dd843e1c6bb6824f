// Identifiers of the Windows program's resources and dialog controls, shared
// by the resource script and the code; plain macros so that the resource
// compiler reads them too.
#pragma once

#define ZENLITH_STRING_NAME 1
#define ZENLITH_ICON 100
#define ZENLITH_BITMAP_SETTINGS 152

// Settings dialog.
#define ZENLITH_DIALOG_SETTINGS 122
#define IDC_BG_LIQUID_MULTI 1062
#define IDC_BG_LIGHTNING 1015
#define IDC_BG_CLOUDS 1016
#define IDC_BG_PLASMA 1014
#define IDC_BG_LIQUID_RED 1017
#define IDC_BG_SMOOTH 1013
#define IDC_BG_WHITE_NEBULA 1010
#define IDC_BG_DEEP_BLUE 1012
#define IDC_SHOW_BACKGROUND 1000
#define IDC_RANDOM_BACKGROUND 1060
#define IDC_LARGE_STAR_NUMBER 1026
#define IDC_TRAILS 1028
#define IDC_MOVE_RANDOMLY 1061
#define IDC_SMALL_STAR_NUMBER 1020
#define IDC_SMALL_STAR_SPEED 1019
#define IDC_RES_640 1042
#define IDC_RES_800 1043
#define IDC_RES_1024 1044
#define IDC_RES_DESKTOP 1046
#define IDC_PLAY_MUSIC 1057
#define IDC_REPEAT_PLAYLIST 1059
#define IDC_PLAYLIST 1045
#define IDC_README 1063

// Information box.
#define ZENLITH_DIALOG_README 149
#define IDC_README_TEXT 1064

// Playlist editor panel inside the open dialog.
#define ZENLITH_DIALOG_EDITOR 153
#define IDC_EDITOR_SAVE_LIST 101
#define IDC_EDITOR_REMOVE 102
#define IDC_EDITOR_OK 103
#define IDC_EDITOR_CANCEL 104
#define IDC_EDITOR_RANDOMIZE 105
#define IDC_EDITOR_CD_TRACK 120
#define IDC_EDITOR_DOWN 127
#define IDC_EDITOR_UP 128
#define IDC_EDITOR_LOAD_LIST 129
#define IDC_EDITOR_LIST 1018

// Entry properties, opened from the editor for each selected row.
#define ZENLITH_DIALOG_ENTRY 3
#define IDC_ENTRY_PATH 101
#define IDC_ENTRY_TITLE 102
#define IDC_ENTRY_LPATH 103
#define IDC_ENTRY_IPATH 104
#define IDC_ENTRY_STOP 108
