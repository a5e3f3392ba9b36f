import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Keys
import Vynora.Shared
import Vynora.Ui

// The contributions of one cash book for one fiscal year, opened by the book's menu entry
// "Beiträge". The body lies behind the vault gate of the book's channel. Member and tier names
// come from members: plain text only.
Page {
    id: screen

    required property string spaceId
    required property string boardId
    property string boardName
    readonly property ContributionsController controller: dues

    objectName: "contributionsScreen"
    title: dues.known ? I18n.t("Beiträge") : ""
    background: Rectangle {
        color: Theme.background
    }

    ContributionsController {
        id: dues
        spaceId: screen.spaceId
        bookId: screen.boardId
    }

    function openMemberSheet(memberId) {
        memberSheet.start(memberId);
    }

    function linkMemberList() {
        linkDialog.start();
    }

    function openTiers() {
        tiersSheet.open();
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "contributionsTitle"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "contributionsLink"
                visible: dues.known && dues.canManage
                ToolTip.visible: hovered
                ToolTip.text: dues.linkLabel
                Accessible.name: dues.linkLabel
                onClicked: screen.linkMemberList()
                contentItem: MaterialIcon {
                    // link
                    codePoint: 0xE157
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ToolButton {
                objectName: "contributionsTiers"
                visible: dues.known
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Beitragsstufen")
                Accessible.name: I18n.t("Beitragsstufen")
                onClicked: screen.openTiers()
                contentItem: MaterialIcon {
                    // layers
                    codePoint: 0xE53B
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    Label {
        objectName: "contributionsGone"
        anchors.centerIn: parent
        visible: !dues.known
        text: I18n.t("Dieses Kassenbuch gibt es nicht mehr.")
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    VaultGate {
        anchors.fill: parent
        visible: dues.known
        roomId: dues.channelId
        // qmllint disable unqualified
        body: Component {
            ContributionsBody {
                controller: dues
                onMemberChosen: memberId => screen.openMemberSheet(memberId)
                onLinkAsked: screen.linkMemberList()
                onTiersAsked: screen.openTiers()
            }
        }
        // qmllint enable unqualified
    }

    ContributionMemberSheet {
        id: memberSheet
        controller: dues
        onTiersAsked: screen.openTiers()
        onPaymentAsked: memberId => paymentDialog.start(memberId)
    }

    ContributionPaymentDialog {
        id: paymentDialog
        controller: dues
    }

    ContributionLinkDialog {
        id: linkDialog
        controller: dues
    }

    ContributionTiersSheet {
        id: tiersSheet
        spaceId: screen.spaceId
        bookId: screen.boardId
        onClosed: dues.reload()
    }
}
