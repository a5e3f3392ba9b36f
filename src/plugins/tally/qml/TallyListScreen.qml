pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Tally
import Vynora.Ui

// The tally sheets of a space: a card per sheet with its channel or section, the add button (also
// while loading) opening the create page, and the deletion behind the tally's code dialog.
Page {
    id: screen

    required property string spaceId
    readonly property TallyListController controller: list

    objectName: "tallyListScreen"
    title: I18n.t("Bierdeckel verwalten")
    background: Rectangle {
        color: Theme.background
    }

    TallyListController {
        id: list
        spaceId: screen.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "tallyListHelp"
                topic: "bierdeckel"
            }
        }
    }

    Label {
        objectName: "tallyListNoSpace"
        anchors.centerIn: parent
        visible: !list.spaceFound
        text: "Space not found"
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    BusyIndicator {
        objectName: "tallyListLoading"
        anchors.centerIn: parent
        visible: list.spaceFound && list.loading
        running: visible
    }

    ColumnLayout {
        objectName: "tallyListEmpty"
        anchors.centerIn: parent
        visible: list.spaceFound && !list.loading && list.sheets.count === 0
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // receipt_long
            codePoint: 0xEF6E
            font.pixelSize: Theme.iconHuge
            color: Theme.textSecondary
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Noch kein Bierdeckel angelegt")
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
        }
    }

    ListView {
        id: cards
        objectName: "tallySheetCards"
        anchors.fill: parent
        visible: list.spaceFound && !list.loading
        model: list.sheets
        spacing: Theme.spacingSmall
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: ItemDelegate {
            id: card
            required property string key
            required property string name
            required property string target

            objectName: "tallySheetCard_" + card.key
            width: cards.width - cards.leftMargin - cards.rightMargin
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            onClicked: list.openSheet(card.key)
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // receipt_long
                    codePoint: 0xEF6E
                    font.pixelSize: Theme.iconMedium
                    color: Theme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny
                    Label {
                        objectName: "tallySheetName"
                        Layout.fillWidth: true
                        text: card.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "tallySheetTarget"
                        Layout.fillWidth: true
                        text: card.target
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "tallySheetDelete"
                    contentItem: MaterialIcon {
                        // delete
                        codePoint: 0xE872
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        list.askDelete();
                        codeDialog.ask(card.key);
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "tallyListAdd"
        visible: list.spaceFound
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        contentItem: MaterialIcon {
            // add
            codePoint: 0xE145
            font.pixelSize: Theme.iconMedium
            color: Theme.onBadge
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: {
            createScreen.start();
            createPage.open();
        }
    }

    TallyCodeDialog {
        id: codeDialog
        code: list.deleteCode
        onConfirmed: sheetId => list.deleteSheet(sheetId)
    }

    Popup {
        id: createPage
        objectName: "tallyCreatePage"
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        closePolicy: Popup.CloseOnEscape
        TallyScreen {
            id: createScreen
            anchors.fill: parent
            spaceId: screen.spaceId
            onSubmitted: result => {
                createPage.close();
                list.create(result);
            }
            onDismissed: createPage.close()
        }
    }
}
