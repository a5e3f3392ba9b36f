import QtQuick
import Vynora.Spaces
import Vynora.SpaceAdmin

// The menu of a channel row on the settings page and what its entries lead to: renaming, the
// access screen, the slow mode and retention choices, moving into a section and the deletion
// with its backup.
Item {
    id: actions

    required property SpaceChannelsPartController controller
    property string channelId
    readonly property var texts: actions.controller.texts

    function openMenu(channelId: string) {
        actions.channelId = channelId;
        menu.heading = actions.controller.channelName(channelId);
        menu.entries = actions.controller.menuEntries();
        menu.open();
    }

    ChannelActionsController {
        id: channelActions
        spaceId: actions.controller.spaceId
    }

    ActionSheet {
        id: menu
        objectName: "channelSettingsMenu"
        onChosen: entryId => {
            const id = actions.channelId;
            if (entryId === "edit") {
                rename.text = actions.controller.channelName(id);
                rename.open();
            } else if (entryId === "access") {
                actions.controller.openAccess(id);
            } else if (entryId === "slow_mode") {
                slowMode.entries = actions.controller.slowModeChoices(id);
                slowMode.open();
            } else if (entryId === "retention") {
                retention.entries = actions.controller.retentionChoices(id);
                retention.open();
            } else if (entryId === "section") {
                section.entries = actions.controller.sectionChoices(id);
                section.open();
            } else if (entryId === "delete") {
                deletion.controller.spaceId = actions.controller.spaceId;
                deletion.controller.name = actions.controller.channelName(id);
                deletion.controller.channelIds = [id];
                deletion.open();
            }
        }
    }
    NameDialog {
        id: rename
        objectName: "channelSettingsRename"
        title: actions.texts.edit
        hint: actions.texts.nameHint
        acceptLabel: actions.texts.save
        cancelLabel: actions.texts.cancel
        onAnswered: text => channelActions.rename(actions.channelId, text)
    }
    ChoiceDialog {
        id: slowMode
        objectName: "channelSlowModeDialog"
        title: actions.texts.slowMode
        onChosen: value => actions.controller.setSlowMode(actions.channelId, value)
    }
    ChoiceDialog {
        id: retention
        objectName: "channelRetentionDialog"
        title: actions.texts.retention
        onChosen: value => actions.controller.setRetention(actions.channelId, value)
    }
    ChoiceDialog {
        id: section
        objectName: "channelSectionDialog"
        title: actions.texts.move
        onChosen: value => actions.controller.moveToSection(actions.channelId, value)
    }
    IrrevocableDeletionDialog {
        id: deletion
        objectName: "channelSettingsDeletion"
        onConfirmed: channelActions.deleteChannel(actions.channelId)
    }
}
