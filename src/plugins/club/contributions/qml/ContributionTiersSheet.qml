pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The book's contribution tiers as a bottom sheet (opened at 70 %, dragged between 25 % and the
// whole height): each tier with its amount and rhythm, its deletion, and the tier dialog for a
// new or a changed tier. Tier names come from members: plain text only.
CashBookSheet {
    id: sheet

    required property string spaceId
    required property string bookId
    readonly property ContributionTiersController controller: tiers

    objectName: "contributionTiersSheet"
    focus: true
    startShare: 0.7
    lowestShare: 0.25
    highestShare: 1.0

    onAboutToShow: tiers.reload()

    // The tier dialog for the tier with the id; an empty id: a new tier.
    function editTier(tierId) {
        tierDialog.start(tierId);
    }

    ContributionTiersController {
        id: tiers
        spaceId: sheet.spaceId
        bookId: sheet.bookId
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        Column {
            id: column
            x: Theme.spacingLarge
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall

            Label {
                objectName: "contributionTiersTitle"
                text: I18n.t("Beitragsstufen")
                font.weight: Font.Bold
                font.pixelSize: Theme.textButton
                color: Theme.textPrimary
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                text: I18n.t("Aktiv, passiv, Jugend, Familie — was der Verein eben kennt. Einzelne Ermässigungen werden am Mitglied selbst gesetzt.")
                color: Theme.textSecondary
            }

            Repeater {
                model: tiers.tiers
                delegate: ItemDelegate {
                    id: tierRow
                    required property string key
                    required property string name
                    required property string line
                    required property bool free
                    objectName: "contributionTier_" + key
                    width: column.width
                    enabled: tiers.mayEdit
                    onClicked: sheet.editTier(tierRow.key)
                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                objectName: "contributionTierName"
                                Layout.fillWidth: true
                                text: tierRow.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textPrimary
                            }
                            Label {
                                objectName: "contributionTierLine"
                                Layout.fillWidth: true
                                text: tierRow.line
                                textFormat: Text.PlainText
                                color: tierRow.free ? Theme.error : Theme.textSecondary
                                font.pixelSize: Theme.textSmall
                            }
                        }
                        ToolButton {
                            objectName: "contributionTierDelete"
                            visible: tiers.mayEdit
                            ToolTip.visible: hovered
                            ToolTip.text: I18n.t("Stufe löschen")
                            Accessible.name: I18n.t("Stufe löschen")
                            onClicked: tiers.deleteTier(tierRow.key)
                            contentItem: MaterialIcon {
                                // delete
                                codePoint: 0xE872
                                font.pixelSize: Theme.iconMedium
                                color: Theme.error
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "contributionTierAdd"
                visible: tiers.mayEdit
                flat: true
                text: I18n.t("Stufe hinzufügen")
                onClicked: sheet.editTier("")
            }
        }
    }

    ContributionTierDialog {
        id: tierDialog
        controller: tiers
        // Escape closes the sheet again once its dialogs are gone.
        onFinished: sheet.forceActiveFocus()
    }
}
