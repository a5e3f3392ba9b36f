import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Vynora.BoardLists
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The boards of one board plugin in a space with their channel; managers create, move, rename
// and delete them and reach the member's own operations. The controller asks through the
// dialogs below, one at a time. Names come from the space: plain text only.
Page {
    id: screen

    required property string spaceId
    required property string pluginId

    objectName: "boardList"
    background: Rectangle {
        color: Theme.background
    }

    BoardListController {
        id: lists
        objectName: "boardListController"
        spaceId: screen.spaceId
        pluginId: screen.pluginId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                text: I18n.t("Zurück")
                onClicked: Navigation.back()
            }
            Label {
                objectName: "boardListTitle"
                Layout.fillWidth: true
                text: lists.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
                color: Theme.textPrimary
            }
            ToolButton {
                objectName: "boardCreate"
                visible: lists.canManage
                enabled: !lists.busy
                text: lists.createLabel
                onClicked: lists.startCreate()
            }
        }
    }

    ListView {
        id: list
        objectName: "boardRows"
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall
        model: lists.boards

        // The rows reach the page's controller by its id.
        // qmllint disable unqualified
        delegate: ItemDelegate {
            id: row

            required property var modelData

            objectName: "boardRow"
            width: ListView.view.width
            onClicked: lists.openBoard(row.modelData.id)
            contentItem: RowLayout {
                ColumnLayout {
                    Layout.fillWidth: true
                    Label {
                        objectName: "boardRowName"
                        Layout.fillWidth: true
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "boardRowSubtitle"
                        Layout.fillWidth: true
                        text: row.modelData.subtitle
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                        elide: Text.ElideRight
                    }
                }
                ToolButton {
                    objectName: "boardMenuButton"
                    visible: lists.canManage
                    onClicked: menu.open()
                    contentItem: MaterialIcon {
                        // More actions.
                        codePoint: 0xE5D4
                        font.pixelSize: Theme.iconSmall
                        color: Theme.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
            Menu {
                id: menu
                MenuItem {
                    objectName: "boardSettings"
                    visible: lists.settingsLabel !== ""
                    height: visible ? implicitHeight : 0
                    text: lists.settingsLabel
                    onTriggered: lists.openSettings(row.modelData.id)
                }
                MenuItem {
                    objectName: "boardMove"
                    visible: lists.canMove && !lists.movesAfterRename
                    height: visible ? implicitHeight : 0
                    text: lists.moveLabel
                    onTriggered: lists.startMove(row.modelData.id)
                }
                MenuItem {
                    objectName: "boardRename"
                    visible: lists.canRename
                    height: visible ? implicitHeight : 0
                    text: I18n.t("Umbenennen")
                    onTriggered: lists.startRename(row.modelData.id)
                }
                MenuItem {
                    objectName: "boardMove"
                    visible: lists.canMove && lists.movesAfterRename
                    height: visible ? implicitHeight : 0
                    text: lists.moveLabel
                    onTriggered: lists.startMove(row.modelData.id)
                }
                MenuItem {
                    objectName: "boardCompanyHeader"
                    visible: lists.editsCompanyHeader
                    height: visible ? implicitHeight : 0
                    text: I18n.t("Firmenkopf")
                    onTriggered: lists.startCompanyHeader(row.modelData.id)
                }
                MenuItem {
                    objectName: "boardFolderEdit"
                    visible: lists.editsFolderBoard
                    height: visible ? implicitHeight : 0
                    text: I18n.t("Brett bearbeiten")
                    onTriggered: lists.startFolderEdit(row.modelData.id)
                }
                MenuItem {
                    objectName: "boardInvoiceSource"
                    visible: lists.choosesInvoiceSource
                    height: visible ? implicitHeight : 0
                    text: row.modelData.invoiceEntry ?? I18n.t("Woher kommen die Rechnungen?")
                    onTriggered: lists.startInvoiceSource(row.modelData.id)
                }
                MenuItem {
                    objectName: "boardDelete"
                    text: I18n.t("Löschen")
                    M.Material.foreground: Theme.error
                    onTriggered: lists.startDelete(row.modelData.id)
                }
            }
        }
        // qmllint enable unqualified
    }

    // The kind's texts of a space without boards.
    ColumnLayout {
        objectName: "boardListEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, 420)
        visible: lists.boards.length === 0 && lists.emptyTitle !== ""
        spacing: Theme.spacingMedium
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // menu_book
            codePoint: 0xEA19
            font.pixelSize: Theme.iconHuge
            color: Theme.textSecondary
        }
        Label {
            objectName: "boardListEmptyTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: lists.emptyTitle
            font.pixelSize: Theme.textTitle
            font.weight: Font.Bold
            color: Theme.textPrimary
        }
        Label {
            objectName: "boardListEmptyText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: lists.emptyText
            color: Theme.textSecondary
        }
    }

    BoardPlaceDialog {
        shown: lists.dialog === "place"
        heading: lists.dialogData.title ?? ""
        subtitle: lists.dialogData.subtitle ?? ""
        empty: lists.dialogData.empty ?? false
        rows: lists.dialogData.rows ?? []
        onChosen: placeId => lists.answer(placeId)
        onCancelled: lists.dismiss()
    }

    Dialog {
        id: nameDialog
        objectName: "boardNameDialog"
        visible: lists.dialog === "name"
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: lists.dialogData.title ?? ""
        standardButtons: Dialog.NoButton
        onVisibleChanged: {
            if (visible)
                nameField.text = lists.dialogData.text ?? "";
        }

        TextField {
            id: nameField
            objectName: "boardNameField"
            anchors.left: parent.left
            anchors.right: parent.right
            placeholderText: lists.dialogData.hint ?? ""
        }
        footer: DialogButtonBox {
            Button {
                objectName: "boardNameCancel"
                flat: true
                text: I18n.t("Abbrechen")
                onClicked: lists.dismiss()
            }
            Button {
                objectName: "boardNameConfirm"
                flat: true
                text: lists.dialogData.confirmLabel ?? ""
                onClicked: lists.answer(nameField.text)
            }
        }
    }

    Dialog {
        objectName: "boardConfirmDialog"
        visible: lists.dialog === "confirm"
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: lists.dialogData.title ?? ""
        standardButtons: Dialog.NoButton

        Label {
            anchors.left: parent.left
            anchors.right: parent.right
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: lists.dialogData.text ?? ""
        }
        footer: DialogButtonBox {
            Button {
                objectName: "boardConfirmCancel"
                flat: true
                text: I18n.t("Abbrechen")
                onClicked: lists.dismiss()
            }
            Button {
                objectName: "boardConfirmYes"
                flat: true
                text: lists.dialogData.confirmLabel ?? ""
                onClicked: lists.answer(true)
            }
        }
    }

    Dialog {
        objectName: "boardCompanyDialog"
        visible: lists.dialog === "company"
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: lists.dialogData.title ?? ""
        standardButtons: Dialog.NoButton
        onVisibleChanged: {
            if (!visible)
                return;
            companyName.text = lists.dialogData.name ?? "";
            companyAddress.text = lists.dialogData.address ?? "";
            companyAddition.text = lists.dialogData.addition ?? "";
            companyVat.text = lists.dialogData.vat ?? "";
            companyTerms.text = lists.dialogData.terms ?? "";
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            TextField {
                id: companyName
                objectName: "boardCompanyName"
                Layout.fillWidth: true
                placeholderText: I18n.t("Firma")
            }
            TextField {
                id: companyAddress
                Layout.fillWidth: true
                placeholderText: I18n.t("Anschrift")
            }
            TextField {
                id: companyAddition
                Layout.fillWidth: true
                placeholderText: I18n.t("Zusatz")
            }
            TextField {
                id: companyVat
                Layout.fillWidth: true
                placeholderText: I18n.t("Mehrwertsteuer in Prozent")
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            TextField {
                id: companyTerms
                Layout.fillWidth: true
                placeholderText: I18n.t("Bedingungen über der Unterschrift")
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "boardCompanyCancel"
                flat: true
                text: I18n.t("Abbrechen")
                onClicked: lists.dismiss()
            }
            Button {
                flat: true
                text: I18n.t("Speichern")
                onClicked: lists.answer({
                        "name": companyName.text,
                        "address": companyAddress.text,
                        "addition": companyAddition.text,
                        "vat": companyVat.text,
                        "terms": companyTerms.text
                    })
            }
        }
    }

    Dialog {
        objectName: "boardFolderDialog"
        visible: lists.dialog === "folder"
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: lists.dialogData.title ?? ""
        standardButtons: Dialog.NoButton
        onVisibleChanged: {
            if (!visible)
                return;
            folderName.text = lists.dialogData.name ?? "";
            folderKind.currentIndex = Math.max(0, folderKind.indexOfValue(lists.dialogData.kind ?? "projekt"));
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            TextField {
                id: folderName
                objectName: "boardFolderName"
                Layout.fillWidth: true
                placeholderText: I18n.t("z. B. Kundenprojekte, Reha-Patienten")
            }
            Label {
                Layout.fillWidth: true
                text: I18n.t("Eine Mappe je …")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            ComboBox {
                id: folderKind
                Layout.fillWidth: true
                textRole: "label"
                valueRole: "kind"
                model: [{
                        "kind": "projekt",
                        "label": I18n.t("Projekt")
                    }, {
                        "kind": "kunde",
                        "label": I18n.t("Kunde")
                    }, {
                        "kind": "patient",
                        "label": I18n.t("Patient")
                    }, {
                        "kind": "klient",
                        "label": I18n.t("Klient")
                    }]
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: I18n.t("Wer den Kanal liest, sieht alle Mappen mit Namen. Für Personen gehört das Brett in einen eigenen Kanal, am besten im geschützten Bereich.")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "boardFolderCancel"
                flat: true
                text: I18n.t("Abbrechen")
                onClicked: lists.dismiss()
            }
            Button {
                flat: true
                enabled: folderName.text.trim().length > 0
                text: lists.dialogData.confirmLabel ?? ""
                onClicked: lists.answer({
                        "name": folderName.text,
                        "kind": folderKind.currentValue
                    })
            }
        }
    }
}
