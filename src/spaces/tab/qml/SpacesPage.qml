pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Spaces

// The Communities tab: its body (SpaceChannelView: the rail, the pane the rules gate chooses and,
// on wide windows, the chosen channel's chat) and the sheets and dialogs of rail and panel.
Page {
    id: page

    readonly property SpacesPageController controller: spaces
    readonly property var texts: spaces.texts
    // The space or folder a sheet or dialog is about.
    property string sheetSpaceId
    property string sheetFolderId
    property string sheetSectionId

    objectName: "spacesPage"
    background: Rectangle {
        color: Theme.background
    }

    SpacesPageController {
        id: spaces
        onBoardChoiceAsked: (pluginId, spaceId, channelId, title, icon, boards) => {
            boardChoice.pluginId = pluginId;
            boardChoice.spaceId = spaceId;
            boardChoice.channelId = channelId;
            boardChoice.title = title;
            boardChoice.icon = icon;
            boardChoice.boards = boards;
            boardChoice.open();
        }
    }

    BoardChoiceDialog {
        id: boardChoice

        property string pluginId
        property string spaceId
        property string channelId

        onChosen: boardId => spaces.openChosenBoard(boardChoice.pluginId, boardChoice.spaceId, boardChoice.channelId,
                                                    boardId)
    }

    SpaceChannelView {
        anchors.fill: parent
        controller: spaces
        onSpaceSheetAsked: (spaceId, name) => {
            page.sheetSpaceId = spaceId;
            spaceSheet.heading = name;
            spaceSheet.entries = spaces.spaceSheetEntries(spaceId);
            spaceSheet.open();
        }
        onFolderSheetAsked: (folderId, name) => {
            page.sheetFolderId = folderId;
            folderSheet.heading = name;
            folderSheet.entries = spaces.folderSheetEntries();
            folderSheet.open();
        }
        onAddMenuAsked: entries => {
            addSheet.entries = entries;
            addSheet.open();
        }
        onSectionMenuAsked: (sectionId, name) => {
            const entries = spaces.sectionMenu(sectionId);
            if (entries.length === 0)
                return;
            page.sheetSectionId = sectionId;
            sectionSheet.heading = name;
            sectionSheet.entries = entries;
            sectionSheet.open();
        }
    }

    ActionSheet {
        id: spaceSheet
        objectName: "spaceSheet"
        onChosen: entryId => {
            const id = page.sheetSpaceId;
            if (entryId === "edit")
                spaces.editSpace(id);
            else if (entryId === "notifications")
                spaces.switchNotifications(id);
            else if (entryId === "removeFromFolder")
                spaces.removeFromFolders(id);
            else if (entryId === "moveToFolder") {
                const folders = [];
                for (const folder of spaces.folders)
                    folders.push({
                        "id": folder.id,
                        "label": folder.name,
                        "subtitle": "",
                        "danger": false,
                        "divider": false
                    });
                folderPick.heading = page.texts.moveToFolder;
                folderPick.entries = folders;
                folderPick.open();
            } else if (entryId === "createFolder") {
                createFolder.text = "";
                createFolder.open();
            } else if (entryId === "leave")
                leaveDialog.open();
            else if (entryId === "delete") {
                deleteSpaceDialog.spaceId = id;
                deleteSpaceDialog.open();
            }
        }
    }
    ActionSheet {
        id: folderPick
        objectName: "folderPickSheet"
        onChosen: entryId => spaces.moveToFolder(page.sheetSpaceId, entryId)
    }
    ActionSheet {
        id: folderSheet
        objectName: "folderSheet"
        onChosen: entryId => {
            if (entryId === "renameFolder") {
                renameFolder.text = spaces.folderName(page.sheetFolderId);
                renameFolder.open();
            } else if (entryId === "deleteFolder")
                deleteFolder.open();
        }
    }
    ActionSheet {
        id: sectionSheet
        objectName: "sectionSheet"
        onChosen: entryId => spaces.sectionMenuAction(page.sheetSectionId, entryId)
    }
    ActionSheet {
        id: addSheet
        objectName: "addSheet"
        onChosen: entryId => {
            if (entryId === "createSection")
                newSection.open();
            else
                spaces.addMenuAction(entryId);
        }
    }
    SectionsController {
        id: openSections
        spaceId: spaces.selectedSpaceId
    }
    NewSectionDialog {
        id: newSection
        objectName: "pageNewSectionDialog"
        roles: openSections.roles
        texts: openSections.texts
        onAnswered: (name, restricted, roleIds) => openSections.createSection(name, restricted, roleIds)
    }
    NameDialog {
        id: createFolder
        objectName: "createFolderDialog"
        title: page.texts.createFolder
        hint: page.texts.folderName
        acceptLabel: page.texts.create
        cancelLabel: page.texts.cancel
        onAnswered: text => spaces.createFolderFor(page.sheetSpaceId, text)
    }
    NameDialog {
        id: renameFolder
        objectName: "renameFolderDialog"
        title: page.texts.renameFolder
        hint: page.texts.folderName
        acceptLabel: page.texts.save
        cancelLabel: page.texts.cancel
        onAnswered: text => spaces.renameFolder(page.sheetFolderId, text)
    }
    ConfirmDialog {
        id: deleteFolder
        objectName: "deleteFolderDialog"
        title: page.texts.deleteFolder
        question: page.texts.deleteFolderQuestion
        confirmLabel: page.texts.delete
        cancelLabel: page.texts.cancel
        danger: true
        onConfirmed: spaces.deleteFolder(page.sheetFolderId)
    }
    ConfirmDialog {
        id: leaveDialog
        objectName: "leaveSpaceDialog"
        title: page.texts.leaveSpace
        question: page.texts.leaveQuestion
        confirmLabel: page.texts.leave
        cancelLabel: page.texts.cancel
        onConfirmed: spaces.leaveSpace(page.sheetSpaceId)
    }
    DeleteSpaceDialog {
        id: deleteSpaceDialog
        objectName: "deleteSpaceDialog"
    }
}
