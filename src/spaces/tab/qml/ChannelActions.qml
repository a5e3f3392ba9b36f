pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Spaces

// The channel actions of a long press on a channel row: the actions sheet (its rows by the
// channel's notification setting and the own power level in it, read as it opens), the mute
// duration sheet, the rename dialog, the leave confirmation and the deletion with its backup.
Item {
    id: actions

    property string spaceId
    readonly property ChannelActionsController controller: channelActions
    readonly property var texts: channelActions.texts
    // The channel the sheet is about.
    property string roomId
    property string channelName

    function open(roomId, name) {
        actions.roomId = roomId;
        actions.channelName = name;
        actionSheet.heading = name;
        actionSheet.entries = channelActions.actionEntries(roomId);
        actionSheet.open();
    }

    ChannelActionsController {
        id: channelActions
        spaceId: actions.spaceId
    }

    ActionSheet {
        id: actionSheet
        objectName: "channelActionsSheet"
        parent: Overlay.overlay
        onChosen: entryId => {
            if (entryId === "unmute")
                channelActions.unmute(actions.roomId);
            else if (entryId === "mute") {
                muteSheet.entries = channelActions.muteEntries();
                muteSheet.open();
            } else if (entryId === "edit") {
                renameDialog.text = channelActions.channelName(actions.roomId);
                renameDialog.open();
            } else if (entryId === "delete") {
                deletion.controller.spaceId = actions.spaceId;
                deletion.controller.name = actions.channelName;
                deletion.controller.channelIds = [actions.roomId];
                deletion.open();
            } else if (entryId === "leave")
                leaveDialog.open();
        }
    }
    ActionSheet {
        id: muteSheet
        objectName: "channelMuteSheet"
        parent: Overlay.overlay
        heading: actions.texts.muteTitle
        onChosen: entryId => {
            if (entryId !== "cancel")
                channelActions.mute(actions.roomId, parseInt(entryId));
        }
    }
    NameDialog {
        id: renameDialog
        objectName: "channelRenameDialog"
        title: actions.texts.editTitle
        hint: actions.texts.nameHint
        acceptLabel: actions.texts.save
        cancelLabel: actions.texts.cancel
        onAnswered: text => channelActions.rename(actions.roomId, text)
    }
    ConfirmDialog {
        id: leaveDialog
        objectName: "channelLeaveDialog"
        title: actions.texts.leaveTitle
        question: actions.texts.leaveQuestion
        confirmLabel: actions.texts.leave
        cancelLabel: actions.texts.cancel
        danger: true
        onConfirmed: channelActions.leave(actions.roomId)
    }
    IrrevocableDeletionDialog {
        id: deletion
        objectName: "channelDeletionDialog"
        onConfirmed: channelActions.deleteChannel(actions.roomId)
    }
}
